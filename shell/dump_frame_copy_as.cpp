// The document window's copy-as, paste-from-hex-text, checksum, fill and save-selection
// commands, which its view carries out.

#include "shell/dump_frame.h"

// The message map in dump_frame.cpp calls these handlers. A further text form needs its own
// command entry there and a handler that passes its ByteTextForm value.
void CDumpFrame::OnFileSaveSelection() {
    m_view.SaveSelectionAs();
}

void CDumpFrame::OnEditCopyAsHex() {
    m_view.CopyAsText(ByteTextForm::kHex);
}

void CDumpFrame::OnEditCopyAsHexCompact() {
    m_view.CopyAsText(ByteTextForm::kHexCompact);
}

void CDumpFrame::OnEditCopyAsCArray() {
    m_view.CopyAsText(ByteTextForm::kCArray);
}

void CDumpFrame::OnEditCopyAsBase64() {
    m_view.CopyAsText(ByteTextForm::kBase64);
}

void CDumpFrame::OnEditCopyAsEscaped() {
    m_view.CopyAsText(ByteTextForm::kEscaped);
}

void CDumpFrame::OnEditCopyAsCharacters() {
    m_view.CopyAsText(ByteTextForm::kCharacters);
}

// Bytes may change here without a caret move; CDumpFrame::OnCommand makes the values window follow
// afterwards, so the handler need not.
void CDumpFrame::OnEditPasteHex() {
    m_view.PasteHexText();
}

void CDumpFrame::OnEditChecksum() {
    m_view.ShowChecksum();
}

void CDumpFrame::OnEditFill() {
    m_view.Fill();
}
