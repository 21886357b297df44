// The process-wide select type: 0 highlights line and area objects by a
// plain line of the selection colour, any other value by their own signs.
#ifndef KST_RENDER_SELECT_TYPE_H
#define KST_RENDER_SELECT_TYPE_H

namespace kst {

int GetSelectType();
// Stores the type; the previous one.
int SetSelectType(int type);

}  // namespace kst

#endif
