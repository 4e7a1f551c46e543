/*
 * Turns the orientation library's results and the notation choice into the words shown to the
 * user, most of them string literals picked by a switch. Several switches let one enumerator break
 * out to the return after the switch, which is then also the text for a value outside the
 * enumeration. Command-line names are spelled once, in the functions that write them; the
 * functions that read an option try the candidates through those and compare. Sentences that carry
 * figures leave their format to degrees_text and trend_plunge_text, so an angle reads here as it
 * does elsewhere.
 */
#include "plot/text/wording.h"

#include "plot/text/numbers.h"

namespace kvx::plot {

const char* shape_name(orient::Shape shape) {
  switch (shape) {
    case orient::Shape::cluster:
      return "cluster";
    case orient::Shape::girdle:
      return "girdle";
    case orient::Shape::multimodal:
      return "multimodal";
    case orient::Shape::uniform:
      break;
  }
  return "uniform";
}

namespace {

// Any kind other than lines is worded as poles.
const char* axes_word(const orient::AxialStatistics& s) {
  return s.kind == orient::AxisKind::lines ? "lines" : "poles";
}

}  // namespace

// The simple notes return at once; multimodal alone leaves the switch, because its sentence is put
// together from the modes found.
std::string fisher_reason_text(const orient::AxialStatistics& s) {
  const bool lines = s.kind == orient::AxisKind::lines;
  switch (s.fisher_note) {
    case orient::FisherNote::none:
      return {};
    case orient::FisherNote::no_axes:
      // The std::string comes first because two character pointers cannot be added with +.
      return std::string("no ") + axes_word(s);
    case orient::FisherNote::single_axis:
      return lines ? "a single line: no spread to measure" : "a single pole: no spread to measure";
    case orient::FisherNote::light_weights:
      return std::string("weights of less than two ") + axes_word(s) + ": no spread to measure";
    case orient::FisherNote::identical:
      return std::string("identical ") + axes_word(s) + ": k is infinite";
    case orient::FisherNote::multimodal:
      break;
  }
  std::string text = std::string("multimodal: the ") + axes_word(s) + " fall in several sets";
  // Without modes the sentence ends here, since "density maxima at" would have nothing to name.
  if (s.modes.empty()) return text + " (--sets); no pooled mean, k or cone";
  text += ", density maxima at ";
  for (std::size_t k = 0; k < s.modes.size(); ++k) {
    // Nothing goes before the first mode, " and " before the last and a comma between the others:
    // three modes read "010/20, 130/25 and 250/30", two read "010/20 and 130/25".
    if (k > 0) text += k + 1 == s.modes.size() ? " and " : ", ";
    text += trend_plunge_text(s.modes[k].axis);
  }
  return text + "; no pooled mean, k or cone: see each set with --sets";
}

// The symmetric note is the one that reaches the return after the switch.
std::string girdle_reason_text(const orient::AxialStatistics& s) {
  switch (s.girdle_note) {
    case orient::GirdleNote::none:
      return {};
    case orient::GirdleNote::no_axes:
      return std::string("no ") + axes_word(s);
    case orient::GirdleNote::uniform:
      return "uniform: no girdle";
    case orient::GirdleNote::symmetric:
      break;
  }
  return "girdle undefined: S2 and S3 equal within the rounding of the data";
}

// The group's shape is looked at before the test's call, so the call is consulted only when the
// shape is neither uniform nor multimodal. In the other order a uniform group could be explained
// as an undecided cluster.
std::string shape_reason_text(const orient::AxialStatistics& s) {
  if (s.shape == orient::Shape::uniform) {
    return "uniform: no preferred orientation (Bingham's test, 5%)";
  }
  // The text follows fisher_note here, not the shape: it names the density maxima when that note
  // is multimodal too, and is empty when the note is none.
  if (s.shape == orient::Shape::multimodal) return fisher_reason_text(s);
  switch (s.shape_test.call) {
    case orient::ShapeCall::cluster:
    case orient::ShapeCall::girdle:
      // Both calls are decisions, so there is nothing to explain.
      return {};
    case orient::ShapeCall::undecided:
      return "cannot tell a girdle from a cluster (5%): taken as a cluster";
    case orient::ShapeCall::too_few:
      break;
  }
  return std::string("too few ") + axes_word(s) +
         " to tell a girdle from a cluster: taken as a cluster";
}

const char* shape_call_name(orient::ShapeCall call) {
  switch (call) {
    case orient::ShapeCall::cluster:
      return "cluster";
    case orient::ShapeCall::girdle:
      return "girdle";
    case orient::ShapeCall::undecided:
      return "undecided";
    case orient::ShapeCall::too_few:
      break;
  }
  return "too few";
}

// No method gives an empty text rather than a null pointer, so a caller can append the result
// unchecked.
const char* cone_method_name(orient::ConeMethod method) {
  switch (method) {
    case orient::ConeMethod::none:
      return "";
    case orient::ConeMethod::eigenvector:
      return "eigenvector (Fisher, Lewis & Embleton 1987)";
    case orient::ConeMethod::bootstrap:
      return "bootstrap (Tauxe, Kylstra & Constable 1991)";
    case orient::ConeMethod::fisher:
      break;
  }
  return "Fisher circle (two poles)";
}

std::string window_note_text(const orient::AxialStatistics& s) {
  // A radius of zero or less marks a group that is not a window.
  if (s.window_radius <= 0.0) return {};
  return "the window's cut at " + degrees_text(s.window_radius) +
         " removes the tails: k is biased high";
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

// These spellings are what method_of_option accepts, so changing one changes the command line.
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
  // The list is written out by hand: a new method needs an entry here as well as a case in
  // method_option, or its name is not recognised. The match is exact, so "Kamb" finds nothing.
  for (orient::ContourMethod m : {orient::ContourMethod::exp_kamb, orient::ContourMethod::kamb,
                                  orient::ContourMethod::schmidt}) {
    if (name == method_option(m)) return m;
  }
  return std::nullopt;
}

// The view points at a string literal and stays valid for the whole run.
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
  // The windows method is left out of the list, so no name on the command line selects it.
  for (orient::PoleSets::Method m :
       {orient::PoleSets::Method::mixture, orient::PoleSets::Method::kmeans}) {
    if (name == set_method_option(m)) return m;
  }
  return std::nullopt;
}

// A display name, not an option: "k-means" has a hyphen that "kmeans" lacks, and
// set_method_of_option would not read it back.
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

// Goes through notation_option for the spelling, so the two directions cannot drift apart; an
// unknown name gives nullopt and the caller decides what to say.
std::optional<Notation> notation_of_option(std::string_view name) {
  for (Notation n : {Notation::rhr, Notation::dip_direction}) {
    if (name == notation_option(n)) return n;
  }
  return std::nullopt;
}

// Only the words on planes depend on the notation; lines and axes are trend/plunge in both.
std::string_view notation_text(Notation notation) {
  return notation == Notation::dip_direction
             ? "planes as dip direction/dip; lines and axes as trend/plunge"
             : "planes as strike/dip (right-hand rule); lines and axes as trend/plunge";
}

std::string_view plane_notation_name(Notation notation) {
  return notation == Notation::dip_direction ? "dip direction/dip"
                                             : "strike/dip by the right-hand rule";
}

// The angles are worked out from o when the text is made, so o has to be the observation the
// reason was found for. Reasons that name only a limit do not measure anything.
std::string reason_text(orient::WideReason reason, const truedip::Observation<double>& o) {
  switch (reason) {
    case orient::WideReason::none:
      return {};
    case orient::WideReason::close_directions:
      return "measurement directions " + degrees_text(orient::direction_separation(o)) + " apart";
    case orient::WideReason::steep_lines:
      return "apparent dips over 80\xC2\xB0";
    case orient::WideReason::shallow_dips:
      // A record of two apparent dips gets the plural, any other kind the singular.
      return o.kind == truedip::RecordCase::two_dips ? "apparent dips under 5\xC2\xB0"
                                                     : "apparent dip under 5\xC2\xB0";
    case orient::WideReason::near_strike:
      return "direction " + degrees_text(orient::strike_separation(o)) + " from the strike";
    case orient::WideReason::close_lines:
      return "measured lines " + degrees_text(orient::line_separation(o)) + " apart (directions " +
             degrees_text(orient::direction_separation(o)) + " apart, apparent dips " +
             degrees_text(o.dipa1) + " and " + degrees_text(o.dipa2) + ")";
    case orient::WideReason::large_errors:
      break;
  }
  return "large reading errors";
}

// Stands for many planes at once, so it takes no observation and gives the limit where reason_text
// gives the measured angle. The limits are only words here: if the tests behind a reason change,
// these texts and those of reason_text must be changed by hand.
const char* reason_summary(orient::WideReason reason) {
  switch (reason) {
    case orient::WideReason::none:
      return "";
    case orient::WideReason::close_directions:
      // The space after \xB0 also ends the hex escape; a letter from a to f straight after it
      // would be read as part of the number.
      return "measurement directions under 20\xC2\xB0 apart";
    case orient::WideReason::steep_lines:
      return "apparent dips over 80\xC2\xB0";
    case orient::WideReason::shallow_dips:
      return "apparent dips under 5\xC2\xB0";
    case orient::WideReason::near_strike:
      return "direction within 20\xC2\xB0 of the strike";
    case orient::WideReason::close_lines:
      return "measured lines under 30\xC2\xB0 apart";
    case orient::WideReason::large_errors:
      break;
  }
  return "large reading errors";
}

}  // namespace kvx::plot
