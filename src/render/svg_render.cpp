#include "render/svg_render.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#ifdef KVX_HAVE_RSVG
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#endif

#if defined(KVX_HAVE_RSVG) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_RENDER_LSAN 1
#endif
#endif
#if defined(KVX_HAVE_RSVG) && defined(__SANITIZE_ADDRESS__)
#define KVX_RENDER_LSAN 1
#endif
#ifdef KVX_RENDER_LSAN
// Under the leak checker: the font configuration that librsvg's text
// layout loads once is kept by fontconfig for the process's life, by
// design; what the program itself allocates is still checked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace kvx::render {

namespace {

[[noreturn]] void fail(const std::string& why) {
  throw std::runtime_error("cannot render the picture: " + why);
}

#ifdef KVX_HAVE_RSVG

// The most pixels on a side of an image cairo makes.
constexpr double kMaxPixels = 32767.0;

// The PNG chunks' CRC-32 (ISO 3309), of the type and data.
std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void append_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFFu);
}

// The PNG with a pHYs chunk (pixels per metre) after its header chunk,
// which cairo's writer leaves out.
std::string with_resolution(std::string png, int dpi) {
  constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, IHDR
  if (png.size() < kAfterHeader || png.compare(12, 4, "IHDR") != 0) return png;
  const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  std::string body = "pHYs";
  append_be32(body, per_metre);
  append_be32(body, per_metre);
  body += '\x01';  // the unit: the metre
  std::string chunk;
  append_be32(chunk, 9);
  chunk += body;
  append_be32(chunk, crc32(body));
  png.insert(kAfterHeader, chunk);
  return png;
}

// Where cairo's writers put their bytes; an exception of the consumer is
// kept to be thrown again once back out of cairo.
struct Sink {
  std::function<void(std::string_view)> write;
  std::exception_ptr failure;

  static cairo_status_t take(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<Sink*>(closure);
    if (sink->failure) return CAIRO_STATUS_WRITE_ERROR;
    try {
      sink->write(std::string_view(reinterpret_cast<const char*>(data), length));
    } catch (...) {
      sink->failure = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }
};

struct HandleUnref {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleUnref>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

std::string message_of(GError* error) {
  std::string text = error != nullptr ? error->message : "librsvg failed";
  if (error != nullptr) g_error_free(error);
  return text;
}

// Draws the document on the surface, scaled to width x height of its units.
void draw(RsvgHandle* handle, cairo_surface_t* surface, double width, double height) {
  const Context cr(cairo_create(surface));
  const RsvgRectangle viewport{0.0, 0.0, width, height};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &error)) fail(message_of(error));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    fail(cairo_status_to_string(cairo_status(cr.get())));
  }
}

void check(cairo_surface_t* surface, const Sink& sink) {
  if (sink.failure) std::rethrow_exception(sink.failure);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) fail(cairo_status_to_string(status));
}

#endif

}  // namespace

#ifdef KVX_HAVE_RSVG

bool available() { return true; }

void render_svg(std::string_view svg, Format format, int dpi,
                const std::function<void(std::string_view)>& write) {
  GError* error = nullptr;
  const Handle handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) fail(message_of(error));
  // PDF is measured in points: 72 to the inch.
  rsvg_handle_set_dpi(handle.get(), format == Format::pdf ? 72.0 : dpi);
  double width = 0.0;
  double height = 0.0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width <= 0.0 ||
      height <= 0.0) {
    fail("the picture has no size");
  }
  Sink sink{write, nullptr};
  if (format == Format::pdf) {
    const Surface surface(cairo_pdf_surface_create_for_stream(&Sink::take, &sink, width, height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "korvanplot");
    draw(handle.get(), surface.get(), width, height);
    cairo_surface_finish(surface.get());
    check(surface.get(), sink);
    return;
  }
  const double columns = std::ceil(width);
  const double rows = std::ceil(height);
  if (columns > kMaxPixels || rows > kMaxPixels) {
    fail("a PNG of " + std::to_string(static_cast<long>(columns)) + " x " +
         std::to_string(static_cast<long>(rows)) + " pixels is more than " +
         std::to_string(static_cast<long>(kMaxPixels)) + " on a side; ask for fewer dpi");
  }
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(columns),
                                                   static_cast<int>(rows)));
  check(surface.get(), sink);
  {
    // An opaque white page under the picture.
    const Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1.0, 1.0, 1.0);
    cairo_paint(cr.get());
  }
  draw(handle.get(), surface.get(), width, height);
  std::string png;
  Sink collect{[&](std::string_view bytes) { png += bytes; }, nullptr};
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), &Sink::take, &collect);
  if (status != CAIRO_STATUS_SUCCESS) fail(cairo_status_to_string(status));
  write(with_resolution(std::move(png), dpi));
}

#else

bool available() { return false; }

void render_svg(std::string_view, Format, int, const std::function<void(std::string_view)>&) {
  fail("built without librsvg and cairo");
}

#endif

}  // namespace kvx::render
