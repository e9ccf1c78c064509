#pragma once

class QClipboard;

// Provisional stand-in for the composer's paste capture: it works over the system clipboard.
class PasteCaptureService {
public:
    explicit PasteCaptureService(QClipboard* clipboard) : m_clipboard(clipboard) {}

private:
    QClipboard* m_clipboard;
};
