#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

namespace platform::qt {

// The top-level window: fixed size, closed only through the unload handler's consent.
class FormWidget final : public QWidget
{
public:
    explicit FormWidget(QSize clientSize);

    std::function<void(std::int16_t& cancel)> unloadHandler;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace platform::qt
