#pragma once
// The application object of the program: an allocation refused while an event is handled
// (a command on a large file) does not end the program. The memory message is shown and
// the event is dropped; the commands build what they load before it replaces the open
// file, so the open file stays as it was.
#include <QApplication>

namespace tav {

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The text and caption of the message a refused allocation shows.
void reportRefusedAllocation();

} // namespace tav
