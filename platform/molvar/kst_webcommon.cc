/*
 * Turns connection texts into lower-case keys and decoded values, builds request URLs, runs
 * blocking libcurl transfers and keeps fetched bytes in a per-user cache folder. HttpGet and
 * HttpPost both pass through HttpExchange, where Collect gathers the answer under a size limit.
 * The process-wide curl state starts once, on the first transfer with an accepted scheme, and is
 * released at unload. CacheFile builds on CacheFolder, and WriteWhole puts a complete file in
 * place in one step. LayerTable is separate shared state, with its own mutex held through each
 * method.
 */
#include "kst_webcommon.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kstweb {

namespace {

// Returns -1 for a character that is no hex digit; Unescape relies on this to tell an escape from
// a plain '%'.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes in a single pass, so decoded text is not decoded again: "%2541" gives "%41". A '%'
// without two hex digits after it stays as it is, so "%41%4" gives "A%4". A '+' is not turned into
// a space.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

constexpr size_t kMaxBody = size_t(256) << 20;

struct Sink {
  std::string* body;
  bool overflow = false;
};

// libcurl calls this for each piece of the body. Returning fewer bytes than were offered makes it
// abort the transfer, so an oversized answer stops early instead of filling memory.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > kMaxBody) {
    sink->overflow = true;
    return 0;
  }
  sink->body->append(data, n);
  return n;
}

std::once_flag curlStarted;
// Set only when curl_global_init succeeded, so that StopCurl balances exactly that call and does
// nothing in a process that made no transfer.
bool curlUsed = false;

// A client library is unloaded when its last layer closes: libcurl's
// process state goes with it.
__attribute__((destructor)) void StopCurl() {
  if (curlUsed) curl_global_cleanup();
}

}  // namespace

// Splits at '&' and at the first '=' before decoding, so a value may hold a plain '=' but needs
// "%26" for '&'. "URL=a&Layer=b%20c" gives url "a" and layer "b c". Empty pieces are skipped and a
// repeated key keeps its last value, but one piece without '=' or without a key voids the whole
// text.
std::map<std::string, std::string> ParseConnection(const std::string& text) {
  std::map<std::string, std::string> parms;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    if (!pair.empty()) {
      const size_t eq = pair.find('=');
      if (eq == std::string::npos || eq == 0) return {};
      parms[Lower(pair.substr(0, eq))] = Unescape(pair.substr(eq + 1));
    }
    // Steps past the '&'. After the last piece, end equals the text size, so start exceeds it and
    // the loop ends.
    start = end + 1;
  }
  if (parms.find("url") == parms.end() || parms["url"].empty()) return {};
  return parms;
}

std::string ToUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i]; ++i) {
    uint32_t c = text[i];
    // Looking at text[i + 1] stays within the string, since text[i] is not the terminator. The
    // pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = '?';
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Chooses one to four bytes by the size of the code point; each byte after the first carries six
// bits. U+20AC takes three bytes: E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The size is in bytes, not UTF-16 units. When the text does not fit, the buffer still receives a
// terminated beginning of it and the result is false; a null buffer or one below two bytes is left
// untouched.
bool PutUtf16(const std::string& text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return false;
  std::u16string wide;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Stays '?' with a length of one when the byte starts no sequence or its sequence would run
    // past the end, so the loop always advances.
    uint32_t code = '?';
    size_t len = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c >> 5) == 6 && i + 1 < text.size()) {
      code = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 14 && i + 2 < text.size()) {
      code = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      len = 3;
    } else if ((c >> 3) == 30 && i + 3 < text.size()) {
      code = ((c & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
      len = 4;
    }
    i += len;
    if (code >= 0x10000) {
      code -= 0x10000;
      wide += static_cast<char16_t>(0xD800 + (code >> 10));
      wide += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      wide += static_cast<char16_t>(code);
    }
  }
  const size_t room = static_cast<size_t>(size) / 2;
  // Strictly less, because one unit is kept for the terminator: 8 bytes give room for 4 units, so
  // at most 3 of text.
  const bool whole = wide.size() < room;
  const size_t n = whole ? wide.size() : room - 1;
  for (size_t i = 0; i < n; ++i) buffer[i] = wide[i];
  buffer[n] = 0;
  return whole;
}

std::string Escape(const std::string& value) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: it keeps std::isalnum defined for bytes above 127 and c >> 4 within
  // the 16 digits. A space becomes "%20".
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == ',' || c == ':' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

std::string RequestUrl(const std::string& endpoint, const std::vector<std::pair<std::string, std::string>>& query) {
  std::string url = endpoint;
  // The first separator depends on the endpoint: "a" takes '?', "a?x=1" takes '&', and "a?" or
  // "a?x=1&" takes none. Later pairs are joined by '&'. Keys are appended unescaped, so callers
  // must pass them ready for a URL.
  char join = url.find('?') == std::string::npos ? '?' : '&';
  if (!url.empty() && (url.back() == '?' || url.back() == '&')) join = 0;
  for (const auto& [key, value] : query) {
    if (join) url += join;
    url += key + "=" + Escape(value);
    join = '&';
  }
  return url;
}

namespace {
// One exchange; a non-null post sends it as the body of a POST.
bool HttpExchange(const std::string& url, const std::string* post, const char* postType, std::string& body,
                  std::string& contentType) {
  body.clear();
  contentType.clear();
  // Only plain and secure HTTP: a connection text cannot make the client
  // read local files or speak other protocols.
  const std::string scheme = Lower(url.substr(0, 8));
  if (scheme.rfind("http://", 0) != 0 && scheme.rfind("https://", 0) != 0) return false;
  std::call_once(curlStarted, [] { curlUsed = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  Sink sink{&body};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a process with
  // several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A redirect is not followed; its 3xx status then fails the test for 200 below.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_slist* headers = nullptr;
  if (post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data, so the string must live until the
    // transfer ends. The header list is likewise borrowed and is freed after the handle.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(post->size()));
    headers = curl_slist_append(headers, (std::string("Content-Type: ") + postType).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  }
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  // Copied before the cleanup, because the handle owns the string behind type.
  if (type) contentType = type;
  curl_easy_cleanup(curl);
  if (headers) curl_slist_free_all(headers);
  // A failed exchange leaves the body empty, so a partial answer or an error page is not handed
  // on; contentType may still be filled.
  if (code != CURLE_OK || status != 200 || sink.overflow) {
    body.clear();
    return false;
  }
  return true;
}
}  // namespace

bool HttpGet(const std::string& url, std::string& body, std::string& contentType) {
  return HttpExchange(url, nullptr, nullptr, body, contentType);
}

bool HttpPost(const std::string& url, const std::string& data, const char* dataType, std::string& body,
              std::string& contentType) {
  return HttpExchange(url, &data, dataType, body, contentType);
}

// A type containing "xml" decides at once. Otherwise only the first non-blank character counts, so
// an HTML page also gives true and an empty body false.
bool LooksLikeXml(const std::string& body, const std::string& contentType) {
  const std::string type = Lower(contentType);
  if (type.find("xml") != std::string::npos) return true;
  size_t i = 0;
  while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  return i < body.size() && body[i] == '<';
}

// The first variable that is set and not empty gives the base. Each mkdir makes one level, so the
// parent of the base must already exist.
std::string CacheFolder() {
  std::string base;
  if (const char* app = std::getenv("KESTRUM_APPDATA"); app && *app) {
    base = app;
  } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    return "";
  }
  if (base.back() != '/') base += '/';
  std::string folder = base + "Velmoran.Cache";
  ::mkdir(base.c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  folder += "/web";
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  // The mkdir results are ignored since the folders usually exist already; this check decides
  // instead. lstat does not follow links, so a symbolic link in the place of "web" gives an empty
  // result.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return folder + "/";
}

std::string CacheFile(const std::string& name, const char* extension) {
  const std::string folder = CacheFolder();
  if (folder.empty()) return "";
  uint64_t hash = 1469598103934665603ull;  // FNV-1a of the layer name
  // The name enters the path only as 16 hex digits, so slashes or long names do no harm. Changing
  // this computation would leave files already cached unfound. The extension is appended as given,
  // dot included.
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char file[40];
  std::snprintf(file, sizeof file, "layer_%016llx", static_cast<unsigned long long>(hash));
  return folder + file + extension;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  // The temporary file shares the target's folder because rename replaces a file in one step only
  // within a file system. Readers see the old file or the complete new one.
  std::string temp = path.substr(0, slash + 1) + ".partXXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  size_t done = 0;
  // write may take fewer bytes than asked, hence the loop. Empty input skips it and yields an
  // empty file.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the rename, so that the final name does not come to stand for
  // unwritten content.
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int64_t LayerTable::Add(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  // The counter only grows, even across Remove and Clear, so a stale handle does not come to name
  // a newer layer.
  const int64_t handle = next_++;
  layers_[handle] = name;
  return handle;
}

void LayerTable::Remove(int64_t handle) {
  std::lock_guard<std::mutex> hold(lock_);
  layers_.erase(handle);
}

void LayerTable::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  layers_.clear();
}

int32_t LayerTable::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int32_t>(layers_.size());
}

bool LayerTable::Find(int64_t handle, std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = layers_.find(handle);
  if (it == layers_.end()) return false;
  // Copied under the lock, so the caller's string stays valid if another thread removes the layer.
  // The string is untouched when the handle is unknown.
  name = it->second;
  return true;
}

bool LayerTable::Has(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  for (const auto& layer : layers_)
    if (layer.second == name) return true;
  return false;
}

// Returns a snapshot in handle order, which is the order of opening; a name opened twice appears
// twice.
std::vector<std::string> LayerTable::Names() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> names;
  for (const auto& layer : layers_) names.push_back(layer.second);
  return names;
}

int32_t PutRealName(const std::string& path, char16_t* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  if (path.empty() || !PutUtf16(path, buffer, size)) {
    // PutUtf16 leaves a shortened text when the path does not fit; it is wiped so that a cut path
    // is not taken for a real file.
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

}  // namespace kstweb
