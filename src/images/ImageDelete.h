#pragma once

class frmMain;

// The delete command: after a Yes to "Delete image?", deletes the file behind the
// picture control last right-clicked (PopupTarget) and empties that control. For a
// slot that is the slot's live screen file; for the preview, the file of the
// current image. A delete that fails is reported and leaves the control as it was.
namespace ImageDelete {

void run(frmMain& main);

} // namespace ImageDelete
