/*
 * Sends Baudot frames as serial line levels, in two ways. LineFskKeyer splits each frame into
 * timed levels that send() queues and its own thread, run(), plays; mutex_ guards the queue and
 * the flags, wake_ tells the thread of work or of the end, and idle_ tells drain() that the last
 * level is over. TxdFskKeyer reduces a frame to its 5-bit code and leaves the timing to the UART,
 * whose settings it changes in open() and puts back in its destructor. Callers drain before
 * destroying a keyer if the last characters matter.
 */
#include "transmit/fsk_keyer.h"

#include <asm/termbits.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kavolin {

namespace {

int64_t monotonic_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The deadline is absolute, so a sleep resumed after a signal does not grow longer, and a time
// already past returns at once. clock_nanosleep returns its error directly instead of setting
// errno.
void sleep_until_ns(int64_t when)
{
    const timespec t{static_cast<time_t>(when / 1'000'000'000), static_cast<long>(when % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// The 5-bit code a frame carries, first data bit lowest, as a UART sends it.
uint8_t code_of(const Frame& f)
{
    // The start and stop symbols are left out because the UART adds its own. Data symbols mark,
    // space, mark, space, space give 1 + 4 = 5.
    uint8_t code = 0;
    for (uint8_t i = 1; i < f.count && i <= 5; ++i)
        if (f.symbols[i] == Symbol::Mark) code |= static_cast<uint8_t>(1u << (i - 1));
    return code;
}

}  // namespace

LineFskKeyer::LineFskKeyer(std::function<bool(bool raised)> set_line) : set_line_(std::move(set_line))
{
    // Started in the body, when the members that run() uses have been initialised.
    thread_ = std::thread([this] { run(); });
}

LineFskKeyer::~LineFskKeyer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        levels_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void LineFskKeyer::send(const Frame& f)
{
    {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        for (uint8_t i = 0; i < f.count; ++i) {
            const Symbol sym = f.symbols[i];
            // Space is the raised level. Lengths are in half-bits so that the 1.5-bit stop stays
            // whole: a full frame is 6 x 2 + 3 = 15 half-bits, about 165 ms.
            levels_.push_back({sym == Symbol::Space, sym == Symbol::Stop ? 3 : 2});
        }
        busy_ = true;
    }
    wake_.notify_all();
}

bool LineFskKeyer::drain(int timeout_ms)
{
    // A line failure ends the wait with true as well, since the queue has then been cleared;
    // failed() tells the two cases apart.
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return !busy_ || failed_; });
}

bool LineFskKeyer::failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

void LineFskKeyer::run()
{
    // The edges want the scheduler's attention: wake-ups without the default 50 us slack, and
    // real-time priority where this user may have it (else the call is refused, harmlessly).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param priority{};
    priority.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    // The line is taken to be at mark on entry; from here on set_line_ is called only when the
    // level changes.
    bool raised = false;
    int64_t next = monotonic_ns();  // where the next level starts
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (levels_.empty()) {
            // The last stop bit is heard to its end before the keyer counts as idle.
            lock.unlock();
            sleep_until_ns(next);
            lock.lock();
            // Looked at again because send() may have queued a frame while the lock was released;
            // that frame then starts exactly at `next`, with no gap.
            if (levels_.empty()) {
                busy_ = false;
                idle_.notify_all();
                wake_.wait(lock, [this] { return stopping_ || !levels_.empty(); });
                if (stopping_) break;
                // After an idle spell: the grid's next point.
                const int64_t now = monotonic_ns();
                // Rounds the delay up to whole half-bits. If `now` is 25 ms past `next`, the
                // division gives 3 and `next` moves on by about 33 ms, so the new start is never
                // in the past.
                if (now > next) next += (now - next + kFskHalfBitNs - 1) / kFskHalfBitNs * kFskHalfBitNs;
            }
            continue;
        }
        const Level level = levels_.front();
        levels_.pop_front();
        // The lock is not held while sleeping or switching the line, so send() does not have to
        // wait for an edge.
        lock.unlock();
        sleep_until_ns(next);
        const bool ok = level.raised == raised || set_line_(level.raised);
        raised = level.raised;
        // Counted from the planned time, not from the actual wake-up, so that one late edge does
        // not shift those after it.
        next += level.halves * kFskHalfBitNs;
        lock.lock();
        if (!ok) {
            failed_ = true;
            levels_.clear();
            busy_ = false;
            idle_.notify_all();
            break;
        }
    }
    lock.unlock();
    // Reached on a stop and on a failure alike: a line last asked to go up is lowered, or the
    // transmitter would be left on space.
    if (raised) set_line_(false);
}

Outcome TxdFskKeyer::open(int fd, const std::string& device, std::unique_ptr<TxdFskKeyer>& out)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return Outcome::failure(errno, device);
    const termios2 found = t;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CSIZE | PARENB);
    t.c_cflag |= BOTHER | CS5 | CSTOPB | CLOCAL | CREAD;
    t.c_ispeed = t.c_ospeed = kFskBaud;
    // Output processing would alter codes that look like control characters: code 10 is a newline
    // to the terminal layer, which may add a carriage return to it.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (ioctl(fd, TCSETS2, &t) != 0) return Outcome::failure(errno, device);
    termios2 back{};
    // A driver can accept the call yet apply something else, so the result is judged by what is
    // read back; 44 to 46 baud passes.
    if (ioctl(fd, TCGETS2, &back) != 0) return Outcome::failure(errno, device);
    const bool five_bits = (back.c_cflag & CSIZE) == CS5;
    const bool speed = std::abs(static_cast<int>(back.c_ospeed) - kFskBaud) <= 1;
    if (!five_bits || !speed) {
        ioctl(fd, TCSETS2, &found);
        return Outcome::failure_because("the serial driver does not run at 45 baud with 5 data bits", device);
    }
    out.reset(new TxdFskKeyer(fd));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&found);
    out->before_.assign(bytes, bytes + sizeof found);
    return {};
}

TxdFskKeyer::~TxdFskKeyer()
{
    termios2 found{};
    if (before_.size() != sizeof found) return;
    std::memcpy(&found, before_.data(), sizeof found);
    // Takes effect without waiting for pending output, hence the need to drain first. The
    // descriptor is borrowed and stays open.
    ioctl(fd_, TCSETS2, &found);
}

void TxdFskKeyer::send(const Frame& f)
{
    const auto code = static_cast<unsigned char>(code_of(f));
    // The driver's buffer holds minutes of text at 45 baud: the write does not wait.
    [[maybe_unused]] const ssize_t n = ::write(fd_, &code, 1);
}

bool TxdFskKeyer::drain(int timeout_ms)
{
    // The queue is looked at before the time limit, so an empty queue succeeds even with a limit
    // of 0. A failing query counts as empty.
    for (int waited = 0;; waited += 10) {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued == 0) break;
        if (waited >= timeout_ms) return false;
        usleep(10'000);
    }
    // The last character is in the UART's shift register: its 7.5 bits.
    usleep(170'000);
    return true;
}

}  // namespace kavolin
