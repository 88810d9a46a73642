#pragma once

#include <QWidget>
#include <functional>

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
};

} // namespace platform::qt
