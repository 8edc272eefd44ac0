#include "engine/platform/web/webgl_render_device.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/web/web_content.hpp"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <unordered_map>
#include <vector>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// Text is laid out and drawn by the page's 2D canvas; the reply is an RGBA buffer made with
// malloc (the caller frees it), or 0 for an empty text.
// clang-format off
EM_JS(unsigned char*, chalice_render_text, (const char* text, int pixelSize, int bold, int draw, int* width, int* height), {
    const str = UTF8ToString(text);
    const font = (bold ? "bold " : "") + pixelSize + "px " + (Module.chaliceFontFamily || "sans-serif");
    if (!Module.chaliceTextCanvas) Module.chaliceTextCanvas = document.createElement("canvas");
    const canvas = Module.chaliceTextCanvas;
    let ctx = canvas.getContext("2d", {willReadFrequently: true});
    ctx.font = font;
    const metrics = ctx.measureText(str);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent !== undefined ? metrics.fontBoundingBoxAscent : pixelSize * 0.93);
    const descent = Math.ceil(metrics.fontBoundingBoxDescent !== undefined ? metrics.fontBoundingBoxDescent : pixelSize * 0.24);
    const w = Math.max(0, Math.ceil(metrics.width));
    const h = ascent + descent;
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    if (!draw || w === 0 || h === 0) return 0;
    canvas.width = w;
    canvas.height = h;
    ctx = canvas.getContext("2d", {willReadFrequently: true});
    ctx.clearRect(0, 0, w, h);
    ctx.font = font;
    ctx.fillStyle = "#ffffff";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(str, 0, ascent);
    const pixels = ctx.getImageData(0, 0, w, h).data;
    const out = _malloc(pixels.length);
    HEAPU8.set(pixels, out);
    return out;
});
// clang-format on

namespace engine {

namespace {
// Positions arrive in pixels from the top-left corner and leave in clip space, where y points up.
// With uSize 800 by 600, the point (200, 0) becomes (-0.5, 1): a quarter of the way along the top
// edge.
const char* const vertexShader = R"(
attribute vec2 aPosition;
attribute vec4 aColor;
attribute vec2 aUv;
uniform vec2 uSize;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPosition.x / uSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uSize.y * 2.0, 0.0, 1.0);
})";

// One program serves both kinds of shape: with uTextured at 0 the texel counts as white and the
// vertex colour comes out unchanged, otherwise the two are multiplied, so a vertex colour tints a
// white picture.
const char* const fragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform float uTextured;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vec4 texel = uTextured > 0.5 ? texture2D(uTexture, vUv) : vec4(1.0);
    gl_FragColor = vColor * texel;
})";

// A failed compile is logged but the shader is still returned; the link then fails, and Create
// gives up there.
GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(Format("WebGL: a shader does not compile: {0}", log));
    }
    return shader;
}
} // namespace

struct WebGlRenderDevice::Impl
{
    std::string selector;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint sizeUniform = -1;
    GLint texturedUniform = -1;
    GLint positionAttribute = -1;
    GLint colorAttribute = -1;
    GLint uvAttribute = -1;
    // Whether index buffers may hold 32-bit values: built into WebGL 2, an extension in WebGL 1.
    bool uintIndices = false;
    // The drawing buffer's size in device pixels, kept at 1 or more because the vertex shader
    // divides by it.
    int width = 1;
    int height = 1;
    // The canvas's size in CSS pixels, kept above zero because the PixelsPerCssPixel methods
    // divide by it.
    double cssWidth = 1;
    double cssHeight = 1;
    // Ids count up and are not handed back on destruction, so a stale TextureId does not reach a
    // newer texture.
    std::uint32_t nextTexture = 1;
    std::unordered_map<std::uint32_t, GLuint> textures;
    // Scratch space for DrawTriangles, kept between calls so that its memory is reused.
    std::vector<std::uint16_t> shortIndices;

    // The GL viewport and uSize have to change together, or positions in pixels would land in the
    // wrong place. The uniform goes to the program in use, so glUseProgram must come first.
    void Viewport()
    {
        glViewport(0, 0, width, height);
        glUniform2f(sizeUniform, static_cast<float>(width), static_cast<float>(height));
    }
};

std::unique_ptr<WebGlRenderDevice> WebGlRenderDevice::Create(const std::string& canvasSelector)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.majorVersion = 2;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    // WebGL 2 is tried first, then WebGL 1. The version left in attributes is the one obtained,
    // and the test for 32-bit indices below reads it.
    if (context <= 0)
    {
        attributes.majorVersion = 1;
        context = emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    }
    if (context <= 0)
    {
        Log::Error(Format("WebGL is not available on {0} ({1})", canvasSelector, static_cast<int>(context)));
        return nullptr;
    }
    // GL calls act on the current context, so this precedes all of them.
    emscripten_webgl_make_context_current(context);

    auto impl = std::make_unique<Impl>();
    impl->selector = canvasSelector;
    impl->context = context;
    impl->uintIndices =
        attributes.majorVersion >= 2 || emscripten_webgl_enable_extension(context, "OES_element_index_uint");

    impl->program = glCreateProgram();
    glAttachShader(impl->program, CompileShader(GL_VERTEX_SHADER, vertexShader));
    glAttachShader(impl->program, CompileShader(GL_FRAGMENT_SHADER, fragmentShader));
    glLinkProgram(impl->program);
    GLint linked = 0;
    glGetProgramiv(impl->program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        Log::Error("WebGL: the drawing program does not link");
        return nullptr;
    }
    glUseProgram(impl->program);
    impl->sizeUniform = glGetUniformLocation(impl->program, "uSize");
    impl->texturedUniform = glGetUniformLocation(impl->program, "uTextured");
    // Texture unit 0 is the one active by default, and so the one glBindTexture fills in
    // CreateTexture and DrawTriangles.
    glUniform1i(glGetUniformLocation(impl->program, "uTexture"), 0);
    impl->positionAttribute = glGetAttribLocation(impl->program, "aPosition");
    impl->colorAttribute = glGetAttribLocation(impl->program, "aColor");
    impl->uvAttribute = glGetAttribLocation(impl->program, "aUv");
    glGenBuffers(1, &impl->vertexBuffer);
    glGenBuffers(1, &impl->indexBuffer);
    // The attribute pointers below remember the buffer bound here. Both buffers stay bound
    // afterwards, so DrawTriangles only replaces their contents and need not describe the vertex
    // layout again.
    glBindBuffer(GL_ARRAY_BUFFER, impl->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->indexBuffer);
    glEnableVertexAttribArray(impl->positionAttribute);
    glEnableVertexAttribArray(impl->colorAttribute);
    glEnableVertexAttribArray(impl->uvAttribute);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(impl->positionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(impl->colorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(impl->uvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnable(GL_BLEND);
    // Pictures are not premultiplied: colour by alpha, and the frame's own alpha kept opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    auto device = std::unique_ptr<WebGlRenderDevice>(new WebGlRenderDevice(std::move(impl)));
    device->FitToCanvas();
    return device;
}

WebGlRenderDevice::WebGlRenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebGlRenderDevice::~WebGlRenderDevice()
{
    // Textures go first, while the context that owns them still exists.
    for (const auto& [id, texture] : impl_->textures)
        glDeleteTextures(1, &texture);
    emscripten_webgl_destroy_context(impl_->context);
}

void WebGlRenderDevice::FitToCanvas()
{
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(impl_->selector.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Adding 0.5 before the cast rounds to the nearest pixel: 333 CSS pixels at a ratio of 1.5
    // give 499.5, and so 500. A canvas without a size still gets one pixel.
    const int width = std::max(1, static_cast<int>(cssWidth * ratio + 0.5));
    const int height = std::max(1, static_cast<int>(cssHeight * ratio + 0.5));
    // A canvas without a CSS size takes the pixel size instead, which makes the pixels per CSS
    // pixel 1.
    impl_->cssWidth = cssWidth > 0 ? cssWidth : width;
    impl_->cssHeight = cssHeight > 0 ? cssHeight : height;
    // Setting a canvas's size clears it even when the numbers are the same, so this happens only
    // on a real change.
    if (width != impl_->width || height != impl_->height)
    {
        emscripten_set_canvas_element_size(impl_->selector.c_str(), width, height);
        impl_->width = width;
        impl_->height = height;
    }
    // Runs even when the size is unchanged, since Create depends on this call to give uSize its
    // first value.
    impl_->Viewport();
}

float WebGlRenderDevice::PixelsPerCssPixelX() const
{
    return static_cast<float>(impl_->width / impl_->cssWidth);
}

float WebGlRenderDevice::PixelsPerCssPixelY() const
{
    return static_cast<float>(impl_->height / impl_->cssHeight);
}

std::size_t WebGlRenderDevice::TextureCount() const
{
    return impl_->textures.size();
}

PixelRect WebGlRenderDevice::Viewport() const
{
    return {0, 0, impl_->width, impl_->height};
}

// An empty image gives an empty id. The pixels are uploaded during the call, so the image need not
// outlive it.
TextureId WebGlRenderDevice::CreateTexture(const Image& image)
{
    if (image.IsEmpty()) return {};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, which are not made here, and WebGL 1 also
    // needs clamped edges for sizes that are not powers of two. Without these settings such a
    // texture would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    const std::uint32_t id = impl_->nextTexture++;
    impl_->textures.emplace(id, texture);
    return TextureId{id};
}

// An unknown or already destroyed id is ignored, so destroying twice does no harm.
void WebGlRenderDevice::DestroyTexture(TextureId texture)
{
    auto found = impl_->textures.find(texture.value);
    if (found == impl_->textures.end()) return;
    glDeleteTextures(1, &found->second);
    impl_->textures.erase(found);
}

void WebGlRenderDevice::Clear(Color color)
{
    // Alpha starts at 1 and the blend function keeps it there: drawing at alpha 0.25 gives 0.25 +
    // 1 * 0.75 = 1.
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void WebGlRenderDevice::DrawTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices)
{
    if (vertices.empty() || indices.empty()) return;
    GLuint glTexture = 0;
    if (texture)
    {
        auto found = impl_->textures.find(texture.value);
        if (found == impl_->textures.end()) return; // a destroyed texture draws nothing rather than a white shape
        glTexture = found->second;
    }
    const int count = static_cast<int>(vertices.size());
    // One index outside the vertices drops the whole call before any GL state is touched.
    for (int index : indices)
        if (index < 0 || index >= count) return;

    glBindTexture(GL_TEXTURE_2D, glTexture);
    glUniform1f(impl_->texturedUniform, glTexture != 0 ? 1.0f : 0.0f);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    // With 65536 vertices the highest index is 65535, the largest 16-bit value. Bigger batches
    // need 32-bit indices and are not drawn where the context lacks them.
    if (count <= 65536)
    {
        impl_->shortIndices.assign(indices.begin(), indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(impl_->shortIndices.size() * 2),
                     impl_->shortIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
    else if (impl_->uintIndices)
    {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    }
}

void WebGlRenderDevice::SetClip(std::optional<PixelRect> clip)
{
    if (!clip)
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL rejects a negative size and would keep the previous rectangle, so it becomes an empty
    // clip. The flip below uses the clamped height: in a buffer 600 high, y 100 with height 50
    // gives a bottom edge at 450.
    const int width = std::max(clip->width, 0);
    const int height = std::max(clip->height, 0);
    // GL counts rows from the bottom.
    glScissor(clip->x, impl_->height - (clip->y + height), width, height);
}

Image WebGlRenderDevice::LoadImage(const std::string& path, int /*svgWidth*/)
{
    // A picture still on the server is transparent until it arrives; the page holds the frames
    // meanwhile, and the picture is decoded again from its file then.
    if (const std::optional<WebContent::Size> size = WebContent::StandInFor(path))
    {
        Image image;
        image.width = size->width;
        image.height = size->height;
        image.rgba.assign(static_cast<std::size_t>(size->width) * size->height * 4, 0);
        return image;
    }
    std::string bytes;
    if (!WebContent::Read(path, bytes))
    {
        Log::Warning(Format("Cannot load the picture {0}: the file is missing", path));
        return {};
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr)
    {
        Log::Warning(Format("Cannot load the picture {0}: {1}", path, stbi_failure_reason()));
        return {};
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

Image WebGlRenderDevice::RenderText(const std::string& utf8, const TextStyle& style)
{
    if (utf8.empty()) return {};
    int width = 0;
    int height = 0;
    // The page's canvas draws the text in white, so the vertex colour decides its final colour.
    // Text of zero width yields no buffer, and so an empty image.
    unsigned char* pixels = chalice_render_text(utf8.c_str(), style.pixelSize, style.bold ? 1 : 0, 1, &width, &height);
    if (pixels == nullptr) return {};
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    std::free(pixels);
    return image;
}

// With draw at 0 the page only measures and returns no buffer, so there is nothing to free. The
// height comes from the font rather than the letters, so an empty text still has a line's height.
void WebGlRenderDevice::MeasureText(const std::string& utf8, const TextStyle& style, int& width, int& height)
{
    chalice_render_text(utf8.c_str(), style.pixelSize, style.bold ? 1 : 0, 0, &width, &height);
}

// Reads what has been drawn so far. By default a WebGL drawing buffer is not preserved once the
// browser has shown it, so call this in the same frame as the drawing.
Image WebGlRenderDevice::ReadPixels()
{
    Image image;
    image.width = impl_->width;
    image.height = impl_->height;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // GL delivers the bottom row first, while an Image starts at the top, so rows are swapped in
    // pairs. With 5 rows, 0 swaps with 4 and 1 with 3, and the middle one stays.
    for (int y = 0; y < image.height / 2; ++y)
    {
        std::uint8_t* top = image.rgba.data() + y * row;
        std::uint8_t* bottom = image.rgba.data() + (image.height - 1 - y) * row;
        std::copy(top, top + row, swap.data());
        std::copy(bottom, bottom + row, top);
        std::copy(swap.data(), swap.data() + row, bottom);
    }
    return image;
}

} // namespace engine
