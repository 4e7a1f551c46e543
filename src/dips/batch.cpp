#include "dips/batch.h"

#include <cstdint>
#include <string>
#include <vector>

#include "dialogue/standard_io.h"
#include "dialogue/text_helpers.h"
#include "dips/data_records.h"
#include "dips/dip_record.h"
#include "dips/program_id.h"
#include "dips/results_output.h"
#include "dips/trigoset.h"
#include "runinfo/probes.h"
#include "runinfo/runinfo.h"
#include "textio/base/io_status.h"
#include "textio/format/shown_name.h"
#include "textio/records/progress.h"
#include "textio/units/units.h"

namespace kvx {

namespace {

constexpr int input_file_unit = 25;
constexpr int output_file_unit = 26;
// Where the dialogue's lines go in a batch run: nowhere. The frames of the
// record checks and of the conversion are written there, unseen, so that
// each record takes the dialogue's own road.
constexpr int unseen_unit = 27;

// A line on standard error.
void tell(const std::string& line) {
  take_branch(write_line(stderr_unit, line), no_branch, Stmt::write, stderr_unit);
}

void tell_failure(const std::string& what) { tell("korvandelix: " + what); }

// The shared blocks as the dialogue fills them at its start, without a
// word on the screen and without waiting at a frame.
void start_up_unseen() {
  connect_unit_to_nothing(unseen_unit);
  initsio_unseen(unseen_unit);
  smaininfo2(korvandelix_id.name, korvandelix_id.vers, korvandelix_id.date);
  std::int32_t icode = 3;
  swpinfo(icode, 1);
  trigoset();
}

// One input converted to its output. False when the input could not be
// read or the results written.
class FileRun {
 public:
  FileRun(const BatchRun& run, std::size_t k, const std::vector<FileId>& inputs)
      : run_(run),
        input_(run.inputs[k]),
        shown_(input_ == "-" ? std::string("(standard input)") : shown_name(input_)),
        output_name_(run.outputs[k]),
        inputs_(inputs) {}

  bool convert() {
    // Standard input is read by its name, as the dialogue reads it when
    // given /dev/stdin (its header names it "stdin").
    const std::string opened = input_ == "-" ? std::string("/dev/stdin") : input_;
    const IoStatus status = open_unit(input_file_unit, opened, "old");
    if (!status.ok()) {
      tell_failure("'" + shown_ + "' cannot be opened: " + io_message(status.number));
      return false;
    }
    count_unit_lines(input_file_unit);
    const bool done = convert_open_input(opened);
    close_unit(input_file_unit);
    return done;
  }

 private:
  bool convert_open_input(const std::string& opened) {
    FixedText title(40);
    if (!read_input_header(input_file_unit, title)) {
      tell_failure("'" + shown_ + "' has no header to read (a title line and a column-name line)");
      return false;
    }
    FixedText finame(50);
    int nbase = 0;
    path2basename(nbase, finame, opened);

    ResultsOutput output(output_file_unit, output_name_, run_.force, inputs_);
    if (!output.ok()) {
      tell_failure(output.error());
      return false;
    }
    FixedText cdate(10), ctime(8), csys(50), cprog(55);
    date10_time8(cdate, ctime);
    getruninfo0(csys, cprog);
    const IoStatus header =
        write_output_header(output.unit(), title.trimmed(), finame.trimmed(), cprog.trimmed(),
                            csys.trimmed(), cdate.view(), ctime.view(), err_branch);
    if (!header.ok()) return fail_write(output, header);

    const bool read_whole = convert_records(output);
    if (output.ok() && !output.commit()) tell_failure(output.error());
    return read_whole && output.ok();
  }

  bool fail_write(ResultsOutput& output, IoStatus status) {
    output.fail_write(status.number);
    tell_failure(output.error());
    return false;
  }

  // The record loop of the dialogue's file runs. False when a record could
  // not be read or the results not written.
  bool convert_records(ResultsOutput& output) {
    const int out = output.unit();
    RunProgress progress(input_file_unit, !output.to_standard_output());
    std::int32_t nread = 0;
    std::int32_t nconv = 0;
    bool read_whole = true;
    DipRecord rec;
    for (;;) {
      const IoStatus status = read_record(input_file_unit, run_.format, rec);
      if (status.is_end()) break;
      if (!status.ok()) {
        tell(shown_ + ":" + std::to_string(unit_line_number(input_file_unit)) + ": record " +
             std::to_string(nread + 1) + " cannot be read (" + io_message(status.number) +
             "); the records from there on are not converted");
        read_whole = false;
        break;
      }
      ++nread;
      rec.comment = "";
      const RecordOutcome outcome = process_record(run_.format, nread, rec);
      if (outcome == RecordOutcome::converted) {
        ++nconv;
      } else {
        tell(shown_ + ":" + std::to_string(unit_line_number(input_file_unit)) + ": " +
             std::string(rec.comment.trimmed()));
      }
      const IoStatus written = write_result_line(out, run_.format, outcome, rec, err_branch);
      if (!written.ok()) return fail_write(output, written);
      progress.record_done(nread);
    }
    tell(shown_ + ": " + std::to_string(nread) + (nread == 1 ? " record" : " records") + " read, " +
         std::to_string(nconv) + " converted");
    return read_whole;
  }

  const BatchRun& run_;
  const std::string& input_;
  const std::string shown_;
  const std::string& output_name_;
  const std::vector<FileId>& inputs_;
};

}  // namespace

int run_batch(const BatchRun& run) {
  start_up_unseen();
  // Every input as it is before the run, so that no output replaces one.
  std::vector<FileId> inputs;
  for (const std::string& input : run.inputs) {
    FileId id;
    if (file_id(input, id)) inputs.push_back(id);
  }
  int status = 0;
  for (std::size_t k = 0; k < run.inputs.size(); ++k) {
    if (!FileRun(run, k, inputs).convert()) status = 1;
  }
  close_unit(unseen_unit);
  return status;
}

}  // namespace kvx
