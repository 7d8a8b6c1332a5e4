// Find all and replace: the view as the dialogs' target, the marks of the listed matches, and
// replace all as one edit.

#include "view/dump_view.h"

// program
#include "search/find_all_dialog.h"
#include "search/match_bytes.h"
#include "search/replace_dialog.h"
#include "store/message.h"

// platform
#include "platform/afx/wait_cursor.h"

// std
#include <algorithm>
#include <vector>

namespace {

class CViewTarget : public CFindTarget {
public:
    explicit CViewTarget(CDumpView& view) : m_view(view), m_hView(view.GetSafeHwnd()) {}

    BOOL IsGone() const override {
        return m_hView && (!::IsWindow(m_hView) || CWnd::FromHandlePermanent(m_hView) != &m_view);
    }
    CByteFile& File() override { return m_view.m_file; }
    LPCSTR GetPath() const override { return m_view.m_path; }
    BOOL IsReadOnly() const override { return m_view.m_readOnly; }
    BOOL GetSelection(long* plFirst, long* plLast) const override {
        return m_view.GetSelection(plFirst, plLast);
    }
    long GetCaretOffset() const override { return m_view.m_caretOffset; }
    void SelectMatch(long lOffset, long lCount) override {
        const long lLast = std::min(lOffset + lCount, m_view.m_file.m_lLength) - 1;
        m_view.m_extending = FALSE;
        m_view.MoveCaret(lOffset, 0, m_view.m_hexPane);
        m_view.m_extending = TRUE;
        m_view.MoveCaret(lLast, 0, m_view.m_hexPane);
        m_view.m_extending = FALSE;
    }
    void ShowMatches(const CMatchList* pList) override { m_view.ShowMatches(pList); }
    void ReplaceMatch(long lOffset, const BYTE* pNew, long lCount) override {
        m_view.ReplaceBytes(lOffset, pNew, lCount);
        if (m_view.GetSafeHwnd())
            m_view.UpdateWindow();
    }
    BOOL ReplaceAll(const CMatchList& list, const BYTEPATTERN& replacement) override {
        return m_view.ReplaceMatches(list, replacement);
    }

private:
    CDumpView& m_view;
    HWND m_hView;
};

}  // namespace

void CDumpView::FindAll() {
    CViewTarget target(*this);
    CFindAllDialog dialog(target);
    dialog.DoModal();
}

void CDumpView::Replace() {
    CViewTarget target(*this);
    CReplaceDialog dialog(target);
    dialog.DoModal();
}

void CDumpView::ShowMatches(const CMatchList* pMatches) {
    if (pMatches == m_pMatches && !pMatches)
        return;
    m_pMatches = pMatches;
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

BOOL CDumpView::ReplaceMatches(const CMatchList& list, const BYTEPATTERN& replacement) {
    if (m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return FALSE;
    }
    if (list.GetCount() == 0 || replacement.nCount != list.GetLength())
        return FALSE;
    const long lBytes = list.GetCount() * long(replacement.FixedCount());
    if (lBytes > kReplaceDirectLimit) {
        if (ShowMessage(MB_ICONEXCLAMATION | MB_OKCANCEL,
                        "The changes will be immediately written to disk.") != IDOK)
            return FALSE;
        return WriteReplacements(list, replacement);
    }

    // The new bytes first, then the changes: a read error leaves the file as it was.
    struct CHANGE {
        long lOffset;
        BYTE byte;
    };
    std::vector<CHANGE> changes;
    const long n = list.GetLength();
    try {
        CWaitCursor wait;
        changes.reserve(size_t(lBytes));
        std::vector<BYTE> now(static_cast<size_t>(n));
        ForEachMatchSpan(m_file, list,
                         [&](long lSpan, const BYTE* pSpan, long, long nFirst, long nMatches) {
                             list.ForEachFrom(nFirst, [&](long lOffset) {
                                 const BYTE* pOld = pSpan + (lOffset - lSpan);
                                 ApplyReplacement(replacement, pOld, now.data());
                                 // Bytes that stay as they are are no change.
                                 for (long i = 0; i < n; ++i)
                                     if (now[size_t(i)] != pOld[i])
                                         changes.push_back({lOffset + i, now[size_t(i)]});
                                 return --nMatches > 0;
                             });
                         });
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        return FALSE;
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    {
        CWaitCursor wait;
        for (const CHANGE& c : changes) m_file.SetByte(c.lOffset, c.byte);
    }
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    return TRUE;
}

BOOL CDumpView::WriteReplacements(const CMatchList& list, const BYTEPATTERN& replacement) {
    // As a large paste does: what is pending goes to the disk first, so that nothing pending
    // lies under bytes written past it.
    if (m_file.HasChanges() && !SaveFile())
        return FALSE;
    const long n = list.GetLength();
    try {
        CWaitCursor wait;
        std::vector<BYTE> now(static_cast<size_t>(n));
        ForEachMatchSpan(
            m_file, list,
            [&](long lSpan, const BYTE* pSpan, long lCount, long nFirst, long nMatches) {
                std::vector<BYTE> span(pSpan, pSpan + lCount);
                list.ForEachFrom(nFirst, [&](long lOffset) {
                    BYTE* p = span.data() + (lOffset - lSpan);
                    ApplyReplacement(replacement, p, now.data());
                    std::copy(now.begin(), now.end(), p);
                    return --nMatches > 0;
                });
                m_file.Seek(lSpan, CFile::begin);
                m_file.WriteBlock(span.data(), LONG(lCount));
            });
        m_file.Flush();
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        if (m_hWnd)
            Invalidate(FALSE);
        return FALSE;
    }
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    return TRUE;
}
