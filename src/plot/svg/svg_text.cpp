/*
 * Builds SVG markup by appending to the caller's string: escaped text, path data and curves. The
 * exact relative pieces keep the current point as whole hundredths in ux_ and uy_: start sets it,
 * to moves it and offset only measures from it, so start has to come first. append_curve samples a
 * curve, projects each direction onto the page and writes the Bezier pieces through those same
 * methods.
 */
#include "plot/svg/svg_text.h"

#include <cmath>
#include <utility>

namespace kvx::plot {

void append_escaped(std::string& out, std::string_view text, TextKind kind) {
  const bool line = kind == TextKind::line;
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
          out += line ? "&quot;" : "\"";
          break;
        case '\'':
          out += line ? "&#39;" : "'";
          break;
        default:
          // A sheet keeps its line feeds and tabs, but a carriage return is replaced in both
          // kinds, and so is DEL.
          if ((c < 0x20 && (line || (c != '\n' && c != '\t'))) || c == 0x7f) {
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
    // C0 and C1 could only begin overlong forms, and F5 and above nothing up to U+10FFFF. They
    // leave length at 0 and fail below, as does a stray continuation byte.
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
    // The length test guards the loop: without it a sequence cut off at the end would read past
    // the text.
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) {
      if ((s[i + k] & 0xC0u) != 0x80u) valid = false;
      code = (code << 6) | (s[i + k] & 0x3Fu);
    }
    if (valid) {
      // E0 80 AF decodes to 0x2F, below 0x800, and is refused as overlong; ED A0 80 decodes to
      // 0xD800, a surrogate.
      valid = !(length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
              !(length == 4 && (code < 0x10000 || code > 0x10FFFF));
    }
    if (valid && length == 3 && code >= 0xFFFE) {
      // U+FFFE and U+FFFF are UTF-8 but no characters of XML 1.0.
      out += "\xEF\xBF\xBD";
      i += length;
    } else if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      // Only the bad byte is passed over, so the next is judged afresh: E2 41 gives U+FFFD and
      // then A.
      ++i;
    }
  }
}

std::int64_t PathData::units(double v) { return std::llround(v * 100.0); }

void PathData::move(double x, double y) {
  out_ += 'M';
  append_number(out_, x);
  out_ += ' ';
  append_number(out_, y);
}

void PathData::line(double x, double y) {
  out_ += 'L';
  append_number(out_, x);
  out_ += ' ';
  append_number(out_, y);
}

void PathData::horizontal(double x) {
  out_ += 'H';
  append_number(out_, x);
}

void PathData::vertical(double y) {
  out_ += 'V';
  append_number(out_, y);
}

void PathData::arc(double r, double x, double y) {
  out_ += 'A';
  append_number(out_, r);
  out_ += ' ';
  append_number(out_, r);
  out_ += " 0 0 1 ";
  append_number(out_, x);
  out_ += ' ';
  append_number(out_, y);
}

void PathData::close() { out_ += 'Z'; }

void PathData::start(orient::Point page) {
  ux_ = units(page.x);
  uy_ = units(page.y);
  out_ += 'M';
  append_scaled(out_, ux_, 2);
  out_ += ' ';
  append_scaled(out_, uy_, 2);
}

void PathData::command(char letter) {
  out_ += letter;
  after_command_ = true;
}

void PathData::relative(std::int64_t v) {
  // After the letter c, the values 100, 200 and -50 get no space, a space and no space: the letter
  // and the minus sign already separate.
  if (!after_command_ && v >= 0) out_ += ' ';
  after_command_ = false;
  append_scaled(out_, v, 2);
}

void PathData::offset(orient::Point page) {
  relative(units(page.x) - ux_);
  relative(units(page.y) - uy_);
}

void PathData::to(orient::Point page) {
  const std::int64_t x = units(page.x);
  const std::int64_t y = units(page.y);
  // Differences are taken between rounded positions, not rounded themselves. Moving from 0 through
  // 0.004 to 0.008 writes 0 and then 1 hundredth; rounding each step of 0.004 would lose the
  // movement.
  relative(x - ux_);
  relative(y - uy_);
  ux_ = x;
  uy_ = y;
}

bool PathData::at_current(orient::Point page) const {
  return units(page.x) == ux_ && units(page.y) == uy_;
}

void PathData::close_ring() { out_ += 'z'; }

void PathData::ring(const std::vector<orient::Point>& page) {
  // The places the ring passes, rounded, each once in a row.
  std::vector<std::pair<std::int64_t, std::int64_t>> places;
  for (const orient::Point& p : page) {
    const std::pair<std::int64_t, std::int64_t> place{units(p.x), units(p.y)};
    if (places.empty() || places.back() != place) places.push_back(place);
  }
  while (places.size() > 1 && places.back() == places.front()) places.pop_back();
  // Repeats and a last place equal to the first are gone by now, so this counts the corners that
  // remain. Nothing has been written yet, so out_ stays unchanged.
  if (places.size() < 3) return;
  start({static_cast<double>(places[0].first) / 100.0,
         static_cast<double>(places[0].second) / 100.0});
  command('l');
  for (std::size_t k = 1; k < places.size(); ++k) {
    relative(places[k].first - ux_);
    relative(places[k].second - uy_);
    ux_ = places[k].first;
    uy_ = places[k].second;
  }
  close_ring();
}

void append_curve(PathData& path, orient::Net net, const Frame& frame,
                  const std::function<orient::Vec3(double)>& g, double t0, double t1, int pieces) {
  // pieces must be at least 1 and t0 must differ from t1, or the divisions here and in tangent
  // have a zero divisor.
  const double dt = (t1 - t0) / pieces;
  // The step is a thousandth of a piece, at most 0.001 degrees: from 0 to 90 in 6 pieces dt is 15,
  // and the cap applies.
  const double h = std::min(1e-3, std::fabs(dt) * 1e-3);
  auto page = [&](double t) {
    const orient::Point p = orient::project(net, g(t));
    return orient::Point{frame.page_x(p), frame.page_y(p)};
  };
  // The tangent from a small difference, one-sided at the ends.
  auto tangent = [&](double t) {
    const double a = t == t0 ? t : t - h;
    const double b = t == t1 ? t : t + h;
    const orient::Point pa = page(a);
    const orient::Point pb = page(b);
    return orient::Point{(pb.x - pa.x) / (b - a), (pb.y - pa.y) / (b - a)};
  };
  orient::Point p = page(t0);
  orient::Point d = tangent(t0);
  path.start(p);
  path.command('c');
  for (int k = 1; k <= pieces; ++k) {
    // The last t is t1 itself, not a rounded sum, so the curve ends exactly there and tangent sees
    // its one-sided case.
    const double t = k == pieces ? t1 : t0 + k * dt;
    const orient::Point q = page(t);
    const orient::Point e = tangent(t);
    // The control points lie a third of the piece along the tangent at each end. Both are measured
    // from the piece's start, as a relative c requires, so to comes last.
    path.offset({p.x + d.x * dt / 3.0, p.y + d.y * dt / 3.0});
    path.offset({q.x - e.x * dt / 3.0, q.y - e.y * dt / 3.0});
    path.to(q);
    p = q;
    d = e;
  }
}

void append_curve(std::string& out, orient::Net net, const Frame& frame,
                  const std::function<orient::Vec3(double)>& g, double t0, double t1, int pieces) {
  PathData path(out);
  append_curve(path, net, frame, g, t0, t1, pieces);
}

}  // namespace kvx::plot
