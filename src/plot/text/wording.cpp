#include "plot/text/wording.h"

#include "plot/text/numbers.h"

namespace kvx::plot {

const char* shape_name(orient::Shape shape) {
  switch (shape) {
    case orient::Shape::cluster:
      return "cluster";
    case orient::Shape::girdle:
      return "girdle";
    case orient::Shape::uniform:
      break;
  }
  return "uniform";
}

const char* kind_name(orient::GroupKind kind) {
  switch (kind) {
    case orient::GroupKind::all:
      return "all";
    case orient::GroupKind::file:
      return "file";
    case orient::GroupKind::weighted:
      return "weighted";
    case orient::GroupKind::lines:
      return "lines";
    case orient::GroupKind::group:
      return "group";
    case orient::GroupKind::set:
      break;
  }
  return "set";
}

std::string_view method_option(orient::ContourMethod method) {
  switch (method) {
    case orient::ContourMethod::exp_kamb:
      return "exp-kamb";
    case orient::ContourMethod::kamb:
      return "kamb";
    case orient::ContourMethod::schmidt:
      return "schmidt";
  }
  return "";
}

std::optional<orient::ContourMethod> method_of_option(std::string_view name) {
  for (orient::ContourMethod m : {orient::ContourMethod::exp_kamb, orient::ContourMethod::kamb,
                                  orient::ContourMethod::schmidt}) {
    if (name == method_option(m)) return m;
  }
  return std::nullopt;
}

std::string_view method_title(orient::ContourMethod method) {
  switch (method) {
    case orient::ContourMethod::exp_kamb:
      return "Exponential Kamb (Vollmer 1995)";
    case orient::ContourMethod::kamb:
      return "Kamb counting cone (Kamb 1959)";
    case orient::ContourMethod::schmidt:
      return "Schmidt 1% counting circle";
  }
  return "";
}

std::string_view set_method_option(orient::PoleSets::Method method) {
  switch (method) {
    case orient::PoleSets::Method::mixture:
      return "mixture";
    case orient::PoleSets::Method::kmeans:
      return "kmeans";
    case orient::PoleSets::Method::windows:
      break;
  }
  return "";
}

std::optional<orient::PoleSets::Method> set_method_of_option(std::string_view name) {
  for (orient::PoleSets::Method m :
       {orient::PoleSets::Method::mixture, orient::PoleSets::Method::kmeans}) {
    if (name == set_method_option(m)) return m;
  }
  return std::nullopt;
}

const char* set_method_name(orient::PoleSets::Method method) {
  switch (method) {
    case orient::PoleSets::Method::mixture:
      return "mixture";
    case orient::PoleSets::Method::kmeans:
      return "k-means";
    case orient::PoleSets::Method::windows:
      break;
  }
  return "windows";
}

std::string_view notation_option(Notation notation) {
  return notation == Notation::dip_direction ? "dipdir" : "rhr";
}

std::optional<Notation> notation_of_option(std::string_view name) {
  for (Notation n : {Notation::rhr, Notation::dip_direction}) {
    if (name == notation_option(n)) return n;
  }
  return std::nullopt;
}

std::string_view notation_text(Notation notation) {
  return notation == Notation::dip_direction
             ? "planes as dip direction/dip; lines and axes as trend/plunge"
             : "planes as strike/dip (right-hand rule); lines and axes as trend/plunge";
}

std::string_view plane_notation_name(Notation notation) {
  return notation == Notation::dip_direction ? "dip direction/dip"
                                             : "strike/dip by the right-hand rule";
}

std::string reason_text(orient::WideReason reason, const truedip::Observation<double>& o) {
  switch (reason) {
    case orient::WideReason::none:
      return {};
    case orient::WideReason::close_directions:
      return "measurement directions " + degrees_text(orient::direction_separation(o)) + " apart";
    case orient::WideReason::steep_lines:
      return "apparent dips over 80\xC2\xB0";
    case orient::WideReason::shallow_dips:
      return o.kind == truedip::RecordCase::two_dips ? "apparent dips under 5\xC2\xB0"
                                                     : "apparent dip under 5\xC2\xB0";
    case orient::WideReason::near_strike:
      return "direction " + degrees_text(orient::strike_separation(o)) + " from the strike";
    case orient::WideReason::large_errors:
      break;
  }
  return "large reading errors";
}

const char* reason_summary(orient::WideReason reason) {
  switch (reason) {
    case orient::WideReason::none:
      return "";
    case orient::WideReason::close_directions:
      return "measurement directions under 20\xC2\xB0 apart";
    case orient::WideReason::steep_lines:
      return "apparent dips over 80\xC2\xB0";
    case orient::WideReason::shallow_dips:
      return "apparent dips under 5\xC2\xB0";
    case orient::WideReason::near_strike:
      return "direction within 20\xC2\xB0 of the strike";
    case orient::WideReason::large_errors:
      break;
  }
  return "large reading errors";
}

}  // namespace kvx::plot
