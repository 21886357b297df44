// What the server tests share: the test server, the login data of its
// user, the read request of a data set (command 112) and a recorder of
// message boxes.
#ifndef KST_TESTS_SERVER_FIXTURE_H
#define KST_TESTS_SERVER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/kst_messages.h"
#include "peer_process.h"
#include "server/kst_mapsocket.h"

namespace kst::test {

inline TMCUSERPARM PeerLogin(const char* user = kPeerUser, const char* key = kPeerKey) {
  TMCUSERPARM data{};
  std::strncpy(data.UserName, user, 31);
  std::strncpy(data.Password, key, 63);
  return data;
}

// The byte at a position of every data set of the test server.
inline uint8_t PeerByte(uint32_t at) { return static_cast<uint8_t>(at * 7 + at / 251); }

// Reads count bytes at offset of a data set through the exchange (command
// 112: +16 handle, +28 coding mark, +36 offset, +40 length; the reply is 44
// bytes with the count at +40 and the mark at +28, then the bytes).
inline int ReadData(TMapSocket& socket, int32_t* handle, uint32_t offset, uint32_t count, std::vector<uint8_t>& out,
                    const char* name = nullptr) {
  out.assign(count, 0);
  TMCRECORD request;
  request.Prepare(112, 44);
  request.Arg1 = *handle;
  request.Arg4 = socket.SendCodingMark();
  std::memcpy(request.At(36), &offset, 4);
  std::memcpy(request.At(40), &count, 4);
  TMCRECORD reply{};
  TMapExchange shape;
  shape.replySize = 44;
  shape.name = "Read fault";
  shape.bulkCountOffset = 40;
  shape.bulk = out.data();
  shape.bulkCapacity = static_cast<int>(count);
  shape.handle = handle;
  shape.reopenName = name;
  const int result = socket.Exchange(&request, &reply, shape);
  out.resize(static_cast<size_t>(shape.bulkReceived));
  return result;
}

inline bool IsPeerData(const std::vector<uint8_t>& data, uint32_t offset) {
  for (size_t i = 0; i < data.size(); ++i)
    if (data[i] != PeerByte(offset + static_cast<uint32_t>(i))) return false;
  return true;
}

// Message boxes shown while it lives (messages enabled), answered with a
// fixed answer.
class BoxRecorder {
 public:
  explicit BoxRecorder(int answer = 7) : answer_(answer) {
    previous_ = SetMessageEnable(1);
    SetMessageBoxCall(&BoxRecorder::Call, reinterpret_cast<intptr_t>(this));
  }
  ~BoxRecorder() {
    SetMessageBoxCall(nullptr, 0);
    SetMessageEnable(previous_);
  }
  std::vector<std::u16string> Texts() {
    std::lock_guard<std::mutex> hold(lock_);
    return texts_;
  }

 private:
  static int Call(intptr_t self, HWND, const char16_t* text, const char16_t*, int) {
    auto* me = reinterpret_cast<BoxRecorder*>(self);
    std::lock_guard<std::mutex> hold(me->lock_);
    me->texts_.push_back(text ? text : u"");
    return me->answer_;
  }
  int answer_;
  int previous_ = 0;
  std::mutex lock_;
  std::vector<std::u16string> texts_;
};

// Hands the files of a map written in folder to the server as data set
// "ALIAS#name": its passport, its classifier "paint.rsc" and the files of
// its sheet "p1" that exist.
inline void ServeSheetMap(PeerProcess& peer, const std::string& folder, const std::string& name,
                          const std::string& passport = "paint.sit") {
  const std::string set = "ALIAS#" + name;
  ASSERT_EQ(peer.Command("load " + set + " 0 701 " + folder + "/" + passport), "OK");
  ASSERT_EQ(peer.Command("load " + set + " 0 730 " + folder + "/paint.rsc"), "OK");
  const char* extensions[] = {"hdr", "dat", "sem", "gra"};
  for (int i = 0; i < 4; ++i) {
    const std::string file = folder + "/p1." + extensions[i];
    if (std::filesystem::exists(file)) {
      ASSERT_EQ(peer.Command("load " + set + " 1 " + std::to_string(710 + i) + " " + file), "OK");
    }
  }
}

// A socket connected to the test server and logged in as its user.
inline bool Connect(TMapSocket& socket, const PeerProcess& peer, int32_t session = 0) {
  const TMCUSERPARM login = PeerLogin();
  return socket.Open("127.0.0.1", peer.Port(), 0, 1) && socket.RegisterUser(&login, session, 1);
}

}  // namespace kst::test

#endif
