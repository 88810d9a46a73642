#pragma once

#include "platform/qt/controls/X11TopLevel.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace platform::qt {

// The top-level window: fixed size, closed only when `mayClose` consents.
class FormWidget final : public QWidget
{
public:
    FormWidget(QSize clientSize, std::function<bool()> mayClose);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> m_mayClose;
    std::unique_ptr<X11TopLevel> m_x11;
};

} // namespace platform::qt
