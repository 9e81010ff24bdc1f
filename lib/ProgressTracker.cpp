#include "lib/ProgressTracker.h"

#include <commctrl.h>

#include "lib/Clock.h"
#include "lib/MessagePump.h"
#include "lib/SizeTexts.h"

CProgressTracker::CProgressTracker(const char* text, HWND statusWindow, HWND progressBar)
    : m_strText(text), m_hStatusWnd(statusWindow), m_hProgressBar(progressBar)
{
}

void CProgressTracker::SetStatusText(const CString& text)
{
    if (m_hStatusWnd != nullptr)
        SetWindowTextA(m_hStatusWnd, text);
}

void CProgressTracker::Start(DWORD total, const char* text)
{
    if (total != 0)
        m_nTotal = total;
    if (text != nullptr && *text != '\0')
        m_strText = text;
    m_nPos = 0;
    m_timeStart = m_timeLastRefresh = vexlib::CurrentTime();
    if (m_hProgressBar != nullptr) {
        SendMessageA(m_hProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        SendMessageA(m_hProgressBar, PBM_SETPOS, 0, 0);
    }
    SetStatusText(m_strText);
    m_nLastTimeToGo = 0xFFFFFFFF;
}

void CProgressTracker::SetPos(DWORD position)
{
    m_nPos = position;
    if (position == 0)
        return;
    CTime now = vexlib::CurrentTime();
    if (now != m_timeLastRefresh) {
        m_timeLastRefresh = now;
        Update();
    }
}

void CProgressTracker::Step()
{
    ++m_nPos;
    PumpMessages();
    SetPos(m_nPos);
}

void CProgressTracker::Update()
{
    const DWORD percent =
        m_nTotal == 0 ? 0 : static_cast<DWORD>(static_cast<ULONGLONG>(m_nPos) * 100 / m_nTotal);
    if (m_hProgressBar != nullptr)
        SendMessageA(m_hProgressBar, PBM_SETPOS, percent, 0);
    if (m_hStatusWnd == nullptr)
        return;

    CString text;
    if (m_wStyle & kPercent)
        text.Format("%s %d%% complete", m_strText.GetString(), static_cast<int>(percent));
    else if (m_wStyle & kStepOfTotal) {
        // The step under way, counted from 1; once the last step is done the
        // count stays at the total instead of running one past it.
        DWORD step = m_nPos + 1;
        if (m_nTotal != 0 && step > m_nTotal)
            step = m_nTotal;
        text.Format("%s %d of %d", m_strText.GetString(), static_cast<int>(step), static_cast<int>(m_nTotal));
    }
    else
        text = m_strText;

    if ((m_wStyle & kTimeToGo) && m_nPos > 0) {
        const LONGLONG elapsed = (vexlib::CurrentTime() - m_timeStart).GetTotalSeconds();
        if (elapsed > 2) {
            const LONGLONG estimate = elapsed * static_cast<LONGLONG>(m_nTotal) / static_cast<LONGLONG>(m_nPos);
            // Past the announced total the estimate would be negative.
            const LONGLONG left = estimate > elapsed ? estimate - elapsed : 0;
            const DWORD timeToGo = left > 0xFFFFFFFELL ? 0xFFFFFFFE : static_cast<DWORD>(left);
            if (timeToGo >= m_nLastTimeToGo)
                return;
            if (!text.IsEmpty())
                text += " - ";
            text.AppendFormat("%s to go", FormatDuration(timeToGo).GetString());
            m_nLastTimeToGo = timeToGo;
        }
    }
    SetStatusText(text);
    PumpMessages();
}

DWORD CProgressTracker::Finish()
{
    const LONGLONG span = (vexlib::CurrentTime() - m_timeStart).GetTotalSeconds();
    const DWORD elapsed = span < 0 ? 0 : static_cast<DWORD>(span);
    if (m_hStatusWnd != nullptr) {
        CString text;
        if (elapsed < 5)
            text.Format("%s completed", m_strText.GetString());
        else if (elapsed < 60)
            text.Format("%s completed in %ds", m_strText.GetString(), static_cast<int>(elapsed));
        else
            text.Format("%s completed in %2.2dm%2.2ds", m_strText.GetString(), static_cast<int>(elapsed / 60),
                        static_cast<int>(elapsed % 60));
        SetStatusText(text);
    }
    if (m_hProgressBar != nullptr)
        SendMessageA(m_hProgressBar, PBM_SETPOS, 100, 0);
    return elapsed;
}

void CProgressTracker::Cancel()
{
    SetStatusText("Cancelled by user");
}
