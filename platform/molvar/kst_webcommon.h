// What the three web-service client libraries share: the connection text
// after the prefix ("key=value" pairs joined by '&', keys in any case, the
// values percent-decoded), HTTP GET over libcurl with a time-out, request
// URLs, UTF-16 strings of the entries and the files the clients write.
#ifndef KST_PLATFORM_MOLVAR_WEBCOMMON_H
#define KST_PLATFORM_MOLVAR_WEBCOMMON_H

#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kstweb {

// The parameters of a connection text; empty when the text is not "key=value"
// pairs or names no "url".
std::map<std::string, std::string> ParseConnection(const std::string& text);

// UTF-16 <-> UTF-8 for the entries' strings (unpaired surrogates become '?').
std::string ToUtf8(const char16_t* text);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, uint32_t code);
// Writes the text with a terminator into a buffer of size bytes: true when it
// fits whole.
bool PutUtf16(const std::string& text, char16_t* buffer, int size);

// Percent-encodes a query value.
std::string Escape(const std::string& value);
// The endpoint with the query pairs appended after '?' or '&'.
std::string RequestUrl(const std::string& endpoint, const std::vector<std::pair<std::string, std::string>>& query);

// One HTTP GET: true with the body and its Content-Type when the server
// answers 200 within the time-out (10 s) with no more than 256 MB.
bool HttpGet(const std::string& url, std::string& body, std::string& contentType);
// The same with a POST of data of the given content type.
bool HttpPost(const std::string& url, const std::string& data, const char* dataType, std::string& body,
              std::string& contentType);

// True when the content type or the body's start shows an XML document
// (a service exception report arrives as one).
bool LooksLikeXml(const std::string& body, const std::string& contentType);

// The folder the clients keep their files in, "<appdata>/Velmoran.Cache/web/"
// (created, owner only); empty when it cannot be made.
std::string CacheFolder();
// A stable file name in the cache folder for a layer name and extension.
std::string CacheFile(const std::string& name, const char* extension);
// Writes the bytes to the file through a temporary file in its folder and a
// rename: true when complete.
bool WriteWhole(const std::string& path, const std::string& bytes);

// A lower-case copy (ASCII letters).
std::string Lower(std::string text);

// The open layers of a client: handles counted up from a first value,
// each holding its layer's name. Safe for several threads.
class LayerTable {
 public:
  explicit LayerTable(int64_t first) : next_(first) {}
  int64_t Add(const std::string& name);
  void Remove(int64_t handle);
  void Clear();
  int32_t Count();
  // The layer's name; false for a handle that is not open.
  bool Find(int64_t handle, std::string& name);
  // True when a layer of the name is open.
  bool Has(const std::string& name);
  // The names of the open layers.
  std::vector<std::string> Names();

 private:
  std::mutex lock_;
  std::map<int64_t, std::string> layers_;
  int64_t next_;
};

// Runs the body of an exported entry: its result, or the failure value when
// anything is thrown (an allocation refused, above all), so that no
// exception leaves the library through its C entries.
template <typename R, typename F>
R Guard(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}
template <typename F>
void Guard(F&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// A fetched file's path as the UTF-16 answer of a real-name entry: 1, or 0
// with an empty buffer when there is no path or it does not fit.
int32_t PutRealName(const std::string& path, char16_t* buffer, int32_t size);

}  // namespace kstweb

#endif
