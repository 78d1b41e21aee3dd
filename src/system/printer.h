#pragma once
// The printer: a byte stream that receives a listing unchanged.

#include <string>

namespace km {

// Why a job was not handed over, for the caller to word.
struct PrintFailure {
  enum class Kind {
    kNoSpooler,    // there is no spooler to start
    kSystem,       // a system call failed: `number` is its error number
    kTimedOut,     // the spooler had not finished after `number` seconds
    kExitStatus,   // the spooler exited with status `number`
    kSignal,       // the spooler was ended by signal `number`
    kWriteFailed,  // the job could not be written to it: `number` is the error number
  };
  Kind kind = Kind::kSystem;
  int number = 0;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the bytes as one print job. Returns false and fills `failure`
  // when the job could not be handed over.
  virtual bool Print(const std::string& bytes, PrintFailure* failure) = 0;
};

}  // namespace km
