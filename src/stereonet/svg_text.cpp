/*
 * Writes the text parts of an SVG picture: numbers without trailing zeros, strings made fit for
 * markup, and curves of the net as Bezier paths. The append functions add to the caller's string,
 * and number_text and escaped wrap two of them to give a string of their own. append_curve
 * projects directions, places them on the page through the frame and prints the coordinates with
 * append_number.
 */
#include "stereonet/svg_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kvx::stereonet {

void append_number(std::string& out, double value, int decimals) {
  char text[64];
  double scale = 1.0;
  for (int i = 0; i < decimals; ++i) scale *= 10.0;
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  const auto result =
      std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
  char* end = result.ptr;
  // Zeros are stripped only behind a decimal point, which stops the loop; without this test 10 at
  // no decimals would become 1.
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  out.append(text, end);
}

std::string number_text(double value, int decimals) {
  std::string out;
  append_number(out, value, decimals);
  return out;
}

void append_escaped(std::string& out, std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&#39;";
          break;
        default:
          if (c < 0x20 || c == 0x7f) {
            out += "\xEF\xBF\xBD";
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence: lead byte, continuation bytes, no overlong form, no
    // surrogate, nothing beyond U+10FFFF.
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only begin overlong forms; they, stray continuation bytes and F5 upwards
    // leave length 0 and so count as invalid.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07u;
    }
    // The length is tested first, so that a sequence cut off by the end of the text is not read
    // past it.
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) {
      if ((s[i + k] & 0xC0u) != 0x80u) valid = false;
      code = (code << 6) | (s[i + k] & 0x3Fu);
    }
    if (valid) {
      valid = !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
              !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
    }
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // Only one byte is passed over, so E2 41 gives the replacement character and then A.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
}

std::string escaped(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

void append_curve(std::string& out, Net net, const Frame& frame,
                  const std::function<Vec3(double)>& g, double t0, double t1, int pieces) {
  const double dt = (t1 - t0) / pieces;
  const double h = std::min(1e-3, std::fabs(dt) * 1e-3);
  auto page = [&](double t) {
    const Point p = project(net, g(t));
    return Point{frame.page_x(p), frame.page_y(p)};
  };
  // The tangent from a small difference, one-sided at the ends.
  auto tangent = [&](double t) {
    const double a = t == t0 ? t : t - h;
    const double b = t == t1 ? t : t + h;
    const Point pa = page(a);
    const Point pb = page(b);
    return Point{(pb.x - pa.x) / (b - a), (pb.y - pa.y) / (b - a)};
  };
  // Positions in hundredths of a millimetre, relative to the last one
  // written, so no rounding error adds up along the path.
  auto units = [](double v) { return static_cast<std::int64_t>(std::llround(v * 100.0)); };
  auto put = [&](std::int64_t v) { append_number(out, static_cast<double>(v) / 100.0); };
  Point p = page(t0);
  Point d = tangent(t0);
  std::int64_t ux = units(p.x);
  std::int64_t uy = units(p.y);
  out += 'M';
  put(ux);
  out += ' ';
  put(uy);
  out += 'c';
  for (int k = 1; k <= pieces; ++k) {
    // The last piece takes t1 itself: a rounded sum could miss it, and tangent, which compares
    // exactly, would then step past the end.
    const double t = k == pieces ? t1 : t0 + k * dt;
    const Point q = page(t);
    const Point e = tangent(t);
    // The inner control points lie a third of dt along the tangent from each end. They are
    // measured from the rounded point ux, uy, because that is where the path written so far
    // stands.
    const std::int64_t c1x = units(p.x + d.x * dt / 3.0) - ux;
    const std::int64_t c1y = units(p.y + d.y * dt / 3.0) - uy;
    const std::int64_t c2x = units(q.x - e.x * dt / 3.0) - ux;
    const std::int64_t c2y = units(q.y - e.y * dt / 3.0) - uy;
    const std::int64_t qx = units(q.x);
    const std::int64_t qy = units(q.y);
    const std::int64_t values[6] = {c1x, c1y, c2x, c2y, qx - ux, qy - uy};
    for (int m = 0; m < 6; ++m) {
      // A minus sign separates by itself, so 5 then -3 is written 0.05-0.03; the first number
      // follows the c directly.
      if (m > 0 || k > 1) {
        if (values[m] >= 0) out += ' ';
      }
      put(values[m]);
    }
    ux = qx;
    uy = qy;
    p = q;
    d = e;
  }
}

}  // namespace kvx::stereonet
