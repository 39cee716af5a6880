// The windows' boxes held back while the station holds a shared file's lock, so that no box
// waiting for its OK keeps another program out of the log.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logbook/file_lock.h"
#include "station/station.h"
#include "support/temp_dir.h"
#include "widgets/message_boxes_dialog.h"

namespace kavolin::test {
namespace {

// The texts of the boxes that open while it lives, each answered with OK at once.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        timer_.start(5);
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

TEST(MessageBoxes, BoxesWaitForTheLastLockAndThenComeInOrder)
{
    MessageBoxes boxes;
    SystemClock clock;
    TempDir dir;
    Station s{boxes, clock};
    s.directory = dir.path();
    boxes.hold_while([&s] { return !s.files.locks.held.empty(); });
    s.files.locks.all_released = [&boxes] { boxes.show_held(); };

    BoxAnswerer answers;
    {
        const FileLock log(s, "LOG_RTTY.LO", LockKind::Exclusive);
        {
            const FileLock conf(s, "kavolin.conf", LockKind::Exclusive);
            s.messages.error("first");
        }
        s.messages.information("second");
        EXPECT_TRUE(answers.texts.empty()) << "nothing shown while a lock is held";
        s.messages.confirm("a question", false);  // asked at once
        EXPECT_EQ(answers.texts, std::vector<std::string>{"a question"});
    }
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"a question", "first", "second"}));
    s.messages.warning("later");
    EXPECT_EQ(answers.texts.back(), "later");
}

}  // namespace
}  // namespace kavolin::test
