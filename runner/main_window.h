#pragma once
// The main window: the Quick view the app library draws into. Closing it does
// not close it: the close becomes a quit request, which the app answers.
#include <QQuickView>

class QScreen;

namespace velora::runner {

class MainWindow final : public QQuickView {
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1280, 800};
    static constexpr QSize kMinimumSize{980, 620};

    // Titled "Velora", sized, limited and centred on screen (the primary
    // screen when none is given).
    explicit MainWindow(QScreen* screen = nullptr);

    // Another start of the app asked for us: back from minimised, raised and
    // given the focus, as it is (full screen stays full screen). Before the
    // window is first shown there is nothing to do: it shows itself then.
    void bringToFront();

signals:
    void closeRequested();

protected:
    bool event(QEvent* e) override;
};

}  // namespace velora::runner
