// The words korvanplot gives the orientation library's findings: the names
// of shapes, groups and counting methods as the legend and the statistics
// file show them, and why a plane is poorly known.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "orient/axial_statistics.h"
#include "orient/density.h"
#include "orient/sets.h"
#include "orient/uncertainty/region.h"
#include "plot/text/numbers.h"

namespace kvx::plot {

// "cluster", "girdle", "uniform", "multimodal".
const char* shape_name(orient::Shape shape);

// Why a group has no k and alpha95, or that its k is infinite: "a single
// pole: no spread to measure", "multimodal: ..." naming the density maxima
// and --sets; empty where there is nothing to say.
std::string fisher_reason_text(const orient::AxialStatistics& s);
// Why a group has no girdle axis: "uniform: no girdle"...; empty where it has one.
std::string girdle_reason_text(const orient::AxialStatistics& s);
// What the shape test found where it did not decide: "too few poles to tell
// a girdle from a cluster: taken as a cluster"; empty where it decided.
std::string shape_reason_text(const orient::AxialStatistics& s);
// The shape test's call: "cluster", "girdle", "undecided", "too few".
const char* shape_call_name(orient::ShapeCall call);
// "eigenvector (Fisher, Lewis & Embleton 1987)", "bootstrap (Tauxe, Kylstra &
// Constable 1991)", "Fisher circle (n = 2)".
const char* cone_method_name(orient::ConeMethod method);
// A window's note: "the window's cut of 10° removes the tails: k is biased
// high"; empty for other groups.
std::string window_note_text(const orient::AxialStatistics& s);
// "all", "file", "set", "weighted", "lines", "group".
const char* kind_name(orient::GroupKind kind);

// The method's name on the command line: "exp-kamb", "kamb", "schmidt".
std::string_view method_option(orient::ContourMethod method);
std::optional<orient::ContourMethod> method_of_option(std::string_view name);
// The method's name and reference, for the legend:
// "Exponential Kamb (Vollmer 1995)".
std::string_view method_title(orient::ContourMethod method);

// A set finder's name on the command line ("mixture", "kmeans"; windows
// are not chosen by name: ""), and in the statistics file and the legend
// ("mixture", "k-means", "windows").
std::string_view set_method_option(orient::PoleSets::Method method);
std::optional<orient::PoleSets::Method> set_method_of_option(std::string_view name);
const char* set_method_name(orient::PoleSets::Method method);
// The notation's name on the command line: "rhr", "dipdir".
std::string_view notation_option(Notation notation);
std::optional<Notation> notation_of_option(std::string_view name);
// What the picture's "NNN/NN" mean, said once: "planes as dip
// direction/dip; lines and axes as trend/plunge" (or "strike/dip
// (right-hand rule)").
std::string_view notation_text(Notation notation);
// The convention of a plane's text in the statistics file and the
// interactive page: "strike/dip by the right-hand rule", "dip direction/dip".
std::string_view plane_notation_name(Notation notation);

// The reason of a record in words: "measurement directions 12° apart",
// "apparent dips over 80°", "apparent dips under 5°", "direction
// 8.0° from the strike", "large reading errors".
std::string reason_text(orient::WideReason reason, const truedip::Observation<double>& o);
// The legend's text of a reason for a count of planes: "measurement
// directions under 20° apart" and so on.
const char* reason_summary(orient::WideReason reason);

}  // namespace kvx::plot
