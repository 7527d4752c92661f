#include "tools/table_writer.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace tools {
namespace {

constexpr unsigned char kVersionStandard = 0x03;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kFieldListEnd = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr char kDeletedMark = '*';

void put16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::size_t record_length(const std::vector<FieldSpec>& fields) {
  std::size_t length = 1;
  for (const FieldSpec& f : fields) length += static_cast<std::size_t>(f.length);
  return length;
}

std::string header_bytes(const std::vector<FieldSpec>& fields, std::uint32_t count) {
  std::size_t header_length = kHeaderSize + kDescriptorSize * fields.size() + 1;
  std::string bytes(header_length, '\0');
  bytes[0] = static_cast<char>(kVersionStandard);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  bytes[1] = static_cast<char>(local.tm_year);
  bytes[2] = static_cast<char>(local.tm_mon + 1);
  bytes[3] = static_cast<char>(local.tm_mday);
  put32(bytes, 4, count);
  put16(bytes, 8, static_cast<unsigned>(header_length));
  put16(bytes, 10, static_cast<unsigned>(record_length(fields)));
  std::size_t at = kHeaderSize;
  for (const FieldSpec& f : fields) {
    bytes.replace(at, f.name.size() < 10 ? f.name.size() : 10, f.name.substr(0, 10));
    bytes[at + 11] = f.type;
    if (f.type == 'C') {
      put16(bytes, at + 16, static_cast<unsigned>(f.length));
    } else {
      bytes[at + 16] = static_cast<char>(f.length);
      bytes[at + 17] = static_cast<char>(f.decimals);
    }
    at += kDescriptorSize;
  }
  bytes[at] = kFieldListEnd;
  return bytes;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

const std::vector<FieldSpec>& company_fields() {
  static const std::vector<FieldSpec> fields = {
      {"CODIGO", 'N', 4, 0},
      {"NOME", 'C', 40, 0},
      {"CIDADE", 'C', 20, 0},
  };
  return fields;
}

std::string stored_field(const FieldSpec& field, const std::string& value) {
  auto length = static_cast<std::size_t>(field.length);
  std::string cut = value.substr(0, length);
  if (field.type == 'N') return std::string(length - cut.size(), ' ') + cut;
  return cut + std::string(length - cut.size(), ' ');
}

bool write_table(const std::string& path, const std::vector<FieldSpec>& fields,
                 std::uint32_t count,
                 const std::function<CompanyRecord(std::uint32_t)>& record) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) return false;
  std::string header = header_bytes(fields, count);
  std::fwrite(header.data(), 1, header.size(), out.get());
  std::string bytes;
  for (std::uint32_t n = 1; n <= count; ++n) {
    CompanyRecord r = record(n);
    bytes.assign(1, r.deleted ? kDeletedMark : ' ');
    for (std::size_t i = 0; i < fields.size(); ++i) {
      bytes += stored_field(fields[i], i < r.values.size() ? r.values[i] : std::string());
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out.get());
  }
  std::fputc(kEndOfFile, out.get());
  return std::fflush(out.get()) == 0 && !std::ferror(out.get());
}

}  // namespace tools
