/*
 * Keeps the type in one atomic that threads may read and swap.
 */
#include "render/kst_select_type.h"

#include <atomic>

namespace kst {

namespace {
std::atomic<int> selectType{0};
}  // namespace

int GetSelectType() { return selectType.load(); }
int SetSelectType(int type) { return selectType.exchange(type); }

}  // namespace kst
