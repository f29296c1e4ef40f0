#include "ui/main/FolderWatch.h"

#include <QSocketNotifier>

#include <array>

#include <sys/inotify.h>
#include <unistd.h>

FolderWatch::FolderWatch(QObject* parent) : QObject(parent), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatch::Drain);
}

FolderWatch::~FolderWatch() {
    if (fd_ < 0) return;
    delete notifier_;  // before its descriptor goes
    close(fd_);
}

bool FolderWatch::Add(const std::filesystem::path& folder) {
    // An entry made, removed or renamed (a sync program's atomic write among them), a change of attributes,
    // and the folder itself removed or moved.
    constexpr uint32_t kEvents = IN_ATTRIB | IN_MOVE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
    return fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), kEvents) >= 0;
}

void FolderWatch::Drain() {
    // The events themselves do not matter: whoever listens looks at the files again.
    alignas(inotify_event) std::array<char, 4096> events;
    bool any = false;
    while (read(fd_, events.data(), events.size()) > 0) any = true;
    if (any) emit changed();
}
