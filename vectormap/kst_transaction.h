// The transaction log of a map (TTransactionKst): the journal of edit
// actions in the file ".TAC" with its index ".TACX".
//
// Log file: a 32-byte header, then the actions without gaps from offset 32,
// each an ACTIONHEAD followed by its ACTIONRECORDs (16 bytes each). Index
// file: a 32-byte header ("TAKX", the number of actions indexed), then one
// 32-bit entry per action n at 32 + 4n: (position of its head - 32) / 16.
// The index only speeds up finding an action; every answer can also be had
// by walking the log.
//
// Several processes may write into one log: writers lock the header bytes
// 0..31 while they append or change the header, and read the header again
// under the lock, so their actions follow one another.
#ifndef KST_VECTORMAP_TRANSACTION_H
#define KST_VECTORMAP_TRANSACTION_H

#include <cstdint>
#include <string>
#include <vector>

#include "kstdefs.h"
#include "kstmap/translog.h"
#include "platform/kst_sync.h"

namespace kst {

static_assert(sizeof(ACTIONHEAD) == 16 && sizeof(ACTIONRECORD) == 16 && sizeof(ACTIONPLACE) == 8);

#pragma pack(push, 1)
struct TACHEAD {
  char Ident[4];      // "TAK" and a zero byte
  uint32_t End;       // where the next action is written
  uint32_t Value256;  // always 256
  uint32_t Count;     // actions
  uint32_t Date;      // creation, yyyymmdd UTC
  uint32_t Time;      // creation, seconds since midnight UTC
  uint32_t Reserve;   // room behind the end of data
  int16_t Opening;    // opening counter
  int16_t Writers;    // writers that have the log open
};
struct TACXHEAD {
  char Ident[4];  // "TAKX"
  uint32_t Count;
  uint8_t Zero[24];
};
#pragma pack(pop)
static_assert(sizeof(TACHEAD) == 32 && sizeof(TACXHEAD) == 32);

// Action types with a meaning of their own.
enum : int {
  kActionSingle = 0,
  kActionMoves = 4099,
  kActionExcode = 5000,
  kActionOpen = 60000,
  kActionClose = 60001,
  kActionWorkOn = 60002,
  kActionWorkOff = 60003,
  kActionBarrier = 60004,
  kActionUndo = 60005,
  kActionRedo = 60007,
  kActionSort = 60008,
  kActionServerRsc = 60009,
  kActionCrashed = 60010,
  // The map's coordinate system or description was changed; committed
  // without records, passed over by undo and redo.
  kActionMapInfo = 60011,
};

inline constexpr uint16_t kActionLive = 0x7FFF;
inline constexpr uint16_t kActionMarked = 0x7FFE;
inline constexpr uint32_t kLogReadOnly = 0x80000000u;

class KST_EXPORT TTransactionKst {
 public:
  // Records held in memory before they are written.
  static constexpr int kBufferRecords = 1024;
  // Records of one action at most: the next record starts a new action.
  static constexpr int kMaxRecords = 64000;
  // Steps in which the file grows.
  static constexpr uint32_t kReserve = 16400;

  TTransactionKst() = default;
  ~TTransactionKst();
  TTransactionKst(const TTransactionKst&) = delete;
  TTransactionKst& operator=(const TTransactionKst&) = delete;

  // Opens the log (access kLogReadOnly or read and write; share 1 this
  // process alone, else shared), creating it for a writer when missing or
  // when its header is damaged. 1; -1 when an earlier writer ended without
  // closing it (an action 60010 is then written); 0 on failure. A read-only
  // opener never changes the files: a damaged header gives 0 (60005).
  int Open(const char16_t* name, uint32_t access, int share);
  // Creates the log and its index anew and opens them for writing. 1, or 0.
  int Create(const char16_t* name);
  int Clear(const char16_t* name) { return Create(name); }
  // Empties the open log and starts it anew. 1, or 0 (60004).
  int Clear();
  // Commits an open action, writes action 60001 in write mode and closes.
  void Close();
  int IsOpen() const { return log_ != 0; }
  int IsActionWrite() const { return log_ != 0 && write_; }
  int IsActionOpen() const { return actionOpen_; }

  // Opens an action of a type (task 0: own; name for types 60000: null is
  // the task name). Types 60000 to 60004 are committed at once. The number
  // the action will receive, or 0.
  int CreateAction(int type, int task = 0, const char* name = nullptr);
  // Adds a record to the open action, or writes it as an action of type 0
  // when none is open. 1; 0 when the log is not writable or when buffered
  // records could not be written (they stay buffered for the commit).
  int PutRecord(const ACTIONRECORD* record);
  // mode 0: final commit; else the records are written and the log lock
  // kept until the final commit. The record count (-1 for an action
  // without records); 0 on failure. An action that cannot be written for
  // want of the lock is kept and written before the next action.
  int CommitAction(int mode = 0, int* number = nullptr);
  // Closes the open action without writing it, while it holds no record:
  // 1; 0 (the action stays open) when it holds records or none is open.
  int DropAction();

  // Action n into head: its record count (1 when it has none); 0.
  int ReadAction(int n, ACTIONHEAD* head);
  int ReadActionByPlace(int n, ACTIONHEAD* head, ACTIONPLACE* place, ACTIONRECORD* records, int capacity);
  // Bytes read (capacity * 16), 0 when the capacity is below the count.
  int GetActionRecords(int n, int capacity, ACTIONRECORD* records);
  int GetActionRecord(int n, int index, ACTIONRECORD* record);
  // Records of action n; of the last action read for 0.
  int GetActionRecordCount(int n);
  // Marks action n undone: 16 (bytes written), or 0.
  int MarkAction(int n);
  int ReadLastAction(int onlyOwn, int task);
  int ReadLastUndoAction(int* undone, int onlyOwn, int task);
  int ReadLastActionWithUndo(int n, int onlyOwn, int task);
  int GetActionNumberByTime(uint32_t date, int32_t time);
  // Actions of another map's log after the moment (read-only, the log in
  // the map's folder "LOG").
  static int GetActionCountForMap(const char16_t* mapName, uint32_t date, int32_t time);

  int Count();
  int GetUserCount();
  int Date(int* date, int* time);
  // Writes the header (and with the flag the index's count). 1, or 0.
  int SaveHead(int flag);

  int Link(const char* name, int length);
  int UnLink(int task);
  int GetIdent(const char* name, int length) const;
  void SetUserName(const char* name);
  void SetUserName(const char16_t* name);
  int ActionTaskIdent() const { return static_cast<int>(task_); }
  const char* ActionTaskName() const { return taskName_; }
  const char16_t* ActionTaskNameUn() const { return userName_; }
  void LockAction() { section_.Enter(); }
  void UnLockAction() { section_.Leave(); }
  void Flush() {}
  int GetLastError() const { return error_; }
  const char16_t* FileName() const { return name_.c_str(); }

  // Identifier of a computer name, and of a task name (Link, GetIdent).
  static uint32_t ComputerIdent(const char* name);
  static uint32_t TaskIdent(const char* name, int length);

 private:
  struct Pending {
    ACTIONHEAD head;
    std::vector<ACTIONRECORD> records;
  };

  int Lock();
  void UnLock();
  int Fail(int code) { error_ = code; return 0; }
  bool ReadAt(HANDLE file, uint32_t position, void* buffer, uint32_t size);
  bool WriteAt(HANDLE file, uint32_t position, const void* data, uint32_t size);
  bool ReadHeader();
  void SetNames();
  void StartAction(int type, int task);
  int CommitLocked(int mode, int* number);
  int WritePending();
  int AppendBytes(const void* data, uint32_t size, bool withHead, int* number);
  int WalkTo(int n);
  int WalkForward(int fromNumber, uint32_t fromPosition, int n);
  int WalkBackward(int n);
  void CutAt(int reached);
  void RepairTail();
  void VerifyCount();
  void Recount();
  uint32_t GetActionPosition(int n);
  int SaveActionPosition(int n, uint32_t position, int flag);
  int InitActionListX(const char16_t* name, int from);
  int CheckActionListX(const char16_t* name);
  int LastActionBefore(uint32_t date, int32_t time);
  bool TaskPasses(const ACTIONHEAD& head, int onlyOwn, int task) const;
  void CloseFiles();
  // Changes the header's writer count under the log lock.
  void ChangeWriters(int delta);
  // Writes the closing action of a task (0: own) and deregisters it.
  void Deregister(int task);

  HANDLE log_ = 0;
  HANDLE index_ = 0;
  CriticalSection section_;
  ACTIONHEAD lastHead_{};
  uint32_t lastPosition_ = 0;
  TACHEAD header_{};
  std::vector<uint32_t> window_;
  int windowFirst_ = 0;  // action of window_[0]
  int windowCapacity_ = 0;
  int lastRead_ = 0;
  // The count and end of data last found to match the actions of the log;
  // a header that differs from them is not trusted for walking back.
  uint32_t trustedCount_ = 0;
  uint32_t trustedEnd_ = 0;
  bool CountTrusted() const { return trustedEnd_ != 0 && trustedCount_ == header_.Count && trustedEnd_ == header_.End; }
  void Trust() { trustedCount_ = header_.Count; trustedEnd_ = header_.End; }
  // The header this log last wrote after indexing the action it appended:
  // while the file's header is still that one, no other writer appended and
  // the index holds every action, so the next append need not read it.
  TACHEAD indexedHead_{};
  bool indexed_ = false;
  int actionOpen_ = 0;
  int write_ = 0;
  int error_ = 0;
  int flushed_ = 0;
  int lockDepth_ = 0;
  ACTIONHEAD action_{};
  std::vector<ACTIONRECORD> records_;  // records not yet written
  std::vector<Pending> pending_;       // actions that waited for the lock
  int share_ = 3;
  uint32_t task_ = 0;
  char taskName_[64] = {};
  char16_t userName_[128] = {};
  std::u16string name_;
};

}  // namespace kst

#endif
