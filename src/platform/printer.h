#pragma once
// The printer: a byte stream that receives a listing unchanged.

#include <string>

namespace km {

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the bytes as one print job. Returns false and fills `error` with a
  // short reason when the job could not be handed over.
  virtual bool Print(const std::string& bytes, std::string* error) = 0;
};

}  // namespace km
