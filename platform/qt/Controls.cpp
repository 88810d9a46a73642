/*
 * Builds the controls as Qt widgets, each a child of the window's widget, so either the window or
 * the control's own destructor may delete one first; the QPointer then reads null and a second
 * delete does nothing. New widgets pass through placeControl, which sets their geometry and
 * threads the focusable ones into the window's shared tabOrder. Qt's clicked and timeout signals
 * lead through the Impl to a stored handler, run by callHandler; a missing handler is skipped.
 */
#include "platform/Handler.h"
#include "platform/RuntimeError.h"
#include "platform/Seams.h"
#include "platform/qt/ControlImpl.h"

#include <algorithm>

namespace platform {

namespace qt {

void placeControl(Window& window, QWidget& widget, const ControlPlace& place)
{
    // Set before the focus test, since a QLabel takes no focus by default and leaves at the return
    // below.
    widget.setGeometry(twipsToPixels(place.rect));
    if (widget.focusPolicy() == Qt::NoFocus)
        return;
    auto& order = window.impl().tabOrder;
    // With indices 0, 1, 2 present, a new 1 lands after the earlier 1 and before the 2.
    const auto later = std::upper_bound(order.begin(), order.end(), place.tabIndex,
        [](int index, const auto& entry) { return index < entry.first; });
    order.emplace(later, place.tabIndex, &widget);
    // A control put between two others changes both links, so the whole chain is set again.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

} // namespace qt

TextBox::TextBox(Window& window, const ControlPlace& place)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = new QLineEdit { window.impl().widget.get() };
    qt::placeControl(window, *m_impl->widget, place);
}

TextBox::~TextBox() { delete m_impl->widget; }

void TextBox::setText(const std::string& text)
{
    if (!m_impl->widget)
        raiseToolkitError("the text box no longer exists");
    m_impl->widget->setText(QString::fromStdString(text));
}

std::string TextBox::text() const
{
    if (!m_impl->widget)
        raiseToolkitError("the text box no longer exists");
    return m_impl->widget->text().toStdString();
}

Label::Label(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    m_impl->widget = new QLabel { QString::fromStdString(caption), window.impl().widget.get() };
    m_impl->widget->setWordWrap(true);
    m_impl->widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    qt::placeControl(window, *m_impl->widget, place);
}

Label::~Label() { delete m_impl->widget; }

CommandButton::CommandButton(Window& window, const ControlPlace& place, const std::string& caption)
    : m_impl { std::make_unique<Impl>() }
{
    auto* button = new QPushButton { QString::fromStdString(caption), window.impl().widget.get() };
    button->setAutoDefault(false);
    button->setDefault(false);
    m_impl->widget = button;
    qt::placeControl(window, *button, place);
    // The lambda holds the Impl, whose heap address stays fixed; the destructor deletes the
    // button, and this connection with it, before the Impl goes.
    QObject::connect(button, &QPushButton::clicked, button, [impl = m_impl.get()] {
        if (impl->clickHandler)
            callHandler(impl->clickHandler);
    });
}

CommandButton::~CommandButton() { delete m_impl->widget; }

void CommandButton::onClick(std::function<void()> handler)
{
    m_impl->clickHandler = std::move(handler);
}

Timer::Timer(Window&, std::int32_t intervalMilliseconds)
    : m_impl { std::make_unique<Impl>() }
{
    // A coarse timer may fire up to 5% late; the sampler asks for every millisecond.
    m_impl->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(
        &m_impl->timer, &QTimer::timeout, &m_impl->timer, [impl = m_impl.get()] { impl->tick(); });
    setInterval(intervalMilliseconds);
}

Timer::~Timer() = default;

void Timer::setInterval(std::int32_t milliseconds)
{
    if (milliseconds < 0)
        raiseToolkitError("invalid timer interval");
    m_impl->timer.setInterval(milliseconds);
    // Also gives a new timer its first start, from the constructor; a running one begins a full
    // interval anew.
    if (!timersHeld())
        m_impl->timer.start();
}

std::int32_t Timer::interval() const { return m_impl->timer.interval(); }

void Timer::onTick(std::function<void()> handler) { m_impl->tickHandler = std::move(handler); }

} // namespace platform
