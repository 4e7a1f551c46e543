/*
 * Keeps records in memory up to a limit, then either writes the rest to a temporary file or gives
 * up the whole store. The file holds only what came after memory filled, so reading memory first
 * and the file second keeps the order.
 */
#include "plot/store/plane_store.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kvx::plot {

namespace {

[[noreturn]] void fail() {
  throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
}

}  // namespace

template <class Record>
void RecordStore<Record>::add(const Record& record) {
  if (dropped_) return;
  if (!spool_ && memory_.size() < memory_limit_) {
    memory_.push_back(record);
    return;
  }
  // The records already in memory go too, so for_each gives all of them or none.
  if (!keep_all_) {
    dropped_ = true;
    memory_.clear();
    memory_.shrink_to_fit();
    return;
  }
  if (!spool_) {
    spool_.reset(std::tmpfile());
    if (!spool_) fail();
  }
  // Written as raw bytes, so Record must stay trivially copyable.
  if (std::fwrite(&record, sizeof record, 1, spool_.get()) != 1) fail();
}

template <class Record>
void RecordStore<Record>::rewind() {
  if (std::fflush(spool_.get()) != 0 || std::fseek(spool_.get(), 0, SEEK_SET) != 0) fail();
}

template <class Record>
bool RecordStore<Record>::read(Record& record) {
  if (std::fread(&record, sizeof record, 1, spool_.get()) == 1) return true;
  if (std::ferror(spool_.get())) fail();
  return false;
}

template class RecordStore<Plane>;
template class RecordStore<Line>;

}  // namespace kvx::plot
