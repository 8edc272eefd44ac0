#pragma once
#include "toolkit/screen_fader.hpp"

/// A screen fader whose overlay is the UI image (or sprite) on its own object or below it.
class BoundScreenFader : public ScreenFader
{
  protected:
    void Awake() override
    {
        BindOverlayToSelf();
        ScreenFader::Awake();
    }
};
