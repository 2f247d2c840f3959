// Where rasterfont-cli writes its text: standard output and standard error, or a string in the
// tests. No std::ostream: starting the C++ streams (the locale and its facets) cost the program
// more memory and page faults than a whole render of the start values.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view text) = 0;
  // Sends on what is held back; false once any of the output did not reach its end.
  virtual bool flush() = 0;
  // Why it did not: the system's errno of the failed write, 0 when it gave none.
  virtual int error() const { return 0; }
};

Output& operator<<(Output& out, std::string_view text);
Output& operator<<(Output& out, char c);
Output& operator<<(Output& out, std::int64_t value);
template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool> && !std::same_as<T, std::int64_t>)
Output& operator<<(Output& out, T value) {
  return out << static_cast<std::int64_t>(value);
}

// A file descriptor, written in blocks; what is held back is sent by flush or at the end. With
// `eachWrite`, as standard error goes, every write is sent at once.
class DescriptorOutput final : public Output {
 public:
  explicit DescriptorOutput(int fd, bool eachWrite = false) : fd_(fd), eachWrite_(eachWrite) {}
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;
  ~DescriptorOutput() override { flush(); }

  void write(std::string_view text) override;
  bool flush() override;
  int error() const override { return error_; }

 private:
  static constexpr std::size_t kBlock = 8192;
  int fd_;
  bool eachWrite_;
  std::string held_;
  bool failed_ = false;
  int error_ = 0;
};

// Everything written, kept as one string.
class StringOutput final : public Output {
 public:
  void write(std::string_view text) override { text_ += text; }
  bool flush() override { return true; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace cli
