// The memory stream: reads over the caller's bytes, seeks, writes into an
// owned growing buffer, interfaces and reference counts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/kst_memstream.h"

namespace {

using namespace kst;

LARGE_INTEGER Offset(int64_t v) { return LARGE_INTEGER{v}; }

TEST(MemoryStream, ReadsTheCallersBytes) {
  const char data[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // The stream is on the heap and starts with one reference; the final Release frees it, so no
  // test calls delete.
  auto* stream = new TMemoryStream(data, 10);
  char buffer[8] = {};
  ULONG done = 0;
  EXPECT_EQ(stream->Read(buffer, 4, &done), kS_OK);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(std::memcmp(buffer, "0123", 4), 0);
  // Six bytes are left of the eight wanted: a short read still succeeds, and only the count tells.
  EXPECT_EQ(stream->Read(buffer, 8, &done), kS_OK);
  EXPECT_EQ(done, 6u);
  EXPECT_EQ(std::memcmp(buffer, "456789", 6), 0);
  // At the end of the data a read fails instead of giving zero bytes, so a reading loop has to
  // expect this result.
  EXPECT_EQ(stream->Read(buffer, 1, &done), kE_POINTER);
  EXPECT_EQ(stream->Read(nullptr, 1, &done), kE_INVALIDARG);
  EXPECT_EQ(stream->Read(buffer, 0, &done), kE_INVALIDARG);
  // Over the caller's bytes the stream is read-only, and both Write and SetSize are refused.
  EXPECT_EQ(stream->Write("x", 1, &done), kE_NOTIMPL);
  EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{1}), kE_NOTIMPL);
  EXPECT_EQ(std::memcmp(data, "0123456789", 10), 0);
  EXPECT_EQ(stream->Release(), 0u);
}

TEST(MemoryStream, SeekStaysInsideTheData) {
  const char data[10] = {};
  auto* stream = new TMemoryStream(data, 10);
  // The cases run in order on one stream, and each starts where the one before ended: 10, then 7,
  // a refused step past the end, then 5. The end itself, 10, is a valid position, and a refused
  // seek does not move. Cut to 32 bits, the last offset of 2^32 would be 0 and pass, so the full
  // 64 bits must be checked.
  struct Case {
    int64_t offset;
    DWORD origin;
    HRESULT result;
    uint64_t position;  // afterwards
  } cases[] = {
      {0, 2, kS_OK, 10},  {-3, 2, kS_OK, 7},  {1, 2, kE_INVALIDARG, 7},  {-2, 1, kS_OK, 5},
      {5, 1, kS_OK, 10},  {-11, 1, kE_INVALIDARG, 10}, {4, 0, kS_OK, 4}, {-1, 0, kE_INVALIDARG, 4},
      {0, 3, kSTG_E_INVALIDFUNCTION, 4}, {int64_t{1} << 32, 0, kE_INVALIDARG, 4},
  };
  for (auto c : cases) {
    // 999 is no valid position here, so a successful seek that leaves the output unset would be
    // noticed.
    ULARGE_INTEGER position{999};
    EXPECT_EQ(stream->Seek(Offset(c.offset), c.origin, &position), c.result) << c.offset << "/" << c.origin;
    ULARGE_INTEGER now{};
    // A seek by 0 from the current position moves nothing and reports where the stream stands.
    stream->Seek(Offset(0), 1, &now);
    EXPECT_EQ(now.QuadPart, c.position) << c.offset << "/" << c.origin;
    if (c.result == kS_OK) {
      EXPECT_EQ(position.QuadPart, c.position);
    }
  }
  stream->Release();
}

TEST(MemoryStream, WritesGrowTheOwnedBuffer) {
  auto* stream = new TMemoryStream();
  ULONG done = 0;
  EXPECT_EQ(stream->Write("x", 1, &done), kE_NOTIMPL);  // no buffer yet
  EXPECT_EQ(stream->Allocate(100), 4096u);
  // A request that already fits leaves the buffer alone and returns its present size.
  EXPECT_EQ(stream->Allocate(100), 4096u);
  std::vector<unsigned char> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  // 5000 bytes do not fit into 4096, so Write itself has to enlarge the buffer.
  EXPECT_EQ(stream->Write(bytes.data(), 5000, &done), kS_OK);
  EXPECT_EQ(done, 5000u);
  EXPECT_GE(stream->BufferSize(), 5000u);
  STATSTG stat{};
  stat.grfMode = 77;
  EXPECT_EQ(stream->Stat(&stat, 0), kS_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 5000u);
  // Stat fills in the size and leaves this field as the caller set it.
  EXPECT_EQ(stat.grfMode, 77u);
  EXPECT_EQ(stream->Write(nullptr, 1, &done), kE_INVALIDARG);
  // Writing zero bytes succeeds, whereas reading zero bytes is an invalid argument.
  EXPECT_EQ(stream->Write("x", 0, &done), kS_OK);
  EXPECT_EQ(done, 0u);
  // On an owned buffer SetSize reports success but does not cut the data: the length below is
  // still 5000.
  EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{1}), kS_OK);

  // Overwriting in the middle keeps the length; the bytes read back.
  stream->Seek(Offset(10), 0, nullptr);
  EXPECT_EQ(stream->Write("abc", 3, nullptr), kS_OK);
  EXPECT_EQ(stream->Length(), 5000u);
  stream->Seek(Offset(0), 0, nullptr);
  std::vector<unsigned char> back(5000);
  EXPECT_EQ(stream->Read(back.data(), 5000, &done), kS_OK);
  std::memcpy(bytes.data() + 10, "abc", 3);
  EXPECT_EQ(back, bytes);
  stream->Release();
}

TEST(MemoryStream, BufferGrowthSteps) {
  // Each case has a fresh stream; first = 0 means no earlier buffer. From 4096, a request for 5000
  // is less than one step above and gives 4096 + 4096 = 8192, while 9000 is 4904 above and is
  // taken exactly. From 20000 a quarter is 5000, which gives 25000.
  struct Case {
    uint32_t first, request, expected;
  } cases[] = {
      {0, 100, 4096},         // a first buffer has at least 4096 bytes
      {0, 10000, 10000},      // a larger first request is taken as it is
      {4096, 5000, 8192},     // small buffers grow by 4096
      {4096, 9000, 9000},     // a request 4096 or more above is taken as it is
      {20000, 21000, 25000},  // from 16384 on by a quarter
  };
  for (auto c : cases) {
    auto* stream = new TMemoryStream();
    if (c.first) {
      ASSERT_EQ(stream->Allocate(c.first), c.first);
    }
    EXPECT_EQ(stream->Allocate(c.request), c.expected) << c.first << " -> " << c.request;
    stream->Release();
  }
}

TEST(MemoryStream, AllocateKeepsTheCallersBytes) {
  const char data[6] = "hello";
  auto* stream = new TMemoryStream(data, 5);
  stream->Seek(Offset(0), 2, nullptr);
  // Even a request for 0 moves the stream from the caller's bytes to a buffer of its own. The
  // bytes are copied and the position stays at 5, so the write that follows is allowed and
  // appends.
  ASSERT_EQ(stream->Allocate(0), 4096u);
  EXPECT_EQ(stream->Write("!", 1, nullptr), kS_OK);
  EXPECT_EQ(std::memcmp(stream->Data(), "hello!", 6), 0);
  // The write went into the copy; the caller's array is unchanged.
  EXPECT_STREQ(data, "hello");
  stream->Release();
}

TEST(MemoryStream, InterfacesAndReferences) {
  auto* stream = new TMemoryStream(nullptr, 0);
  void* object = nullptr;
  EXPECT_EQ(stream->QueryInterface(IID_ISequentialStream, &object), kS_OK);
  EXPECT_EQ(object, static_cast<IStream*>(stream));
  EXPECT_EQ(stream->QueryInterface(IID_IUnknown, &object), kS_OK);
  EXPECT_EQ(stream->QueryInterface(IID_IStream, &object), kS_OK);
  // One changed field makes an identifier that the stream does not know. The failed query must
  // also set the output pointer to null.
  GUID other = IID_IStream;
  other.Data1 = 1;
  EXPECT_EQ(stream->QueryInterface(other, &object), kE_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(stream->QueryInterface(IID_IStream, nullptr), kE_POINTER);
  char byte;
  EXPECT_EQ(stream->Read(&byte, 1, nullptr), kE_POINTER);
  EXPECT_EQ(stream->Stat(nullptr, 0), kE_INVALIDARG);
  IStream* s = stream;
  EXPECT_EQ(s->CopyTo(nullptr, {}, nullptr, nullptr), kE_NOTIMPL);
  EXPECT_EQ(s->Commit(0), kE_NOTIMPL);
  EXPECT_EQ(s->Revert(), kE_NOTIMPL);
  EXPECT_EQ(s->LockRegion({}, {}, 0), kE_NOTIMPL);
  EXPECT_EQ(s->UnlockRegion({}, {}, 0), kE_NOTIMPL);
  EXPECT_EQ(s->Clone(nullptr), kE_NOTIMPL);
  // The count is 1 from creation, 3 from the successful queries and 1 from this call. The failed
  // queries added nothing, or the releases below would not end at 0.
  EXPECT_EQ(stream->AddRef(), 5u);
  for (ULONG expected = 4; expected > 0; --expected) EXPECT_EQ(s->Release(), expected);
  EXPECT_EQ(s->Release(), 0u);  // the last release deletes the stream
}

}  // namespace
