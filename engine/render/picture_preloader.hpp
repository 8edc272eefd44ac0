#pragma once
#include "engine/core/component.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

/// Gets the pictures of the scene that follows ready while this one shows (a start-up screen):
/// from the frame after this scene's first one (which needs none of it) it reads that scene's
/// description, and each frame decodes and uploads one picture it draws (its "sprite" fields), so
/// the scene's first frame does not decode them all at once. The pictures are
/// held while the preloader lives; when a scene load destroys it, the new scene takes them from the
/// picture cache before anything is freed.
class PicturePreloader : public Component
{
  public:
    /// Content path of the scene description whose pictures to prepare.
    std::string sceneFile;

    /// Pictures still to prepare.
    std::size_t Remaining() const { return paths_.size() - next_; }

  protected:
    void Update() override;

  private:
    void ReadSceneFile();
    bool shownOnce_ = false;
    bool read_ = false;
    std::vector<std::string> paths_;
    std::size_t next_ = 0;
    std::vector<std::shared_ptr<Texture>> held_;
};

} // namespace engine
