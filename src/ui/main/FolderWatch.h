#pragma once

#include <QObject>

#include <filesystem>

class QSocketNotifier;

// Tells when an entry of a watched folder is made, removed or renamed, or its attributes change (the kernel's
// inotify read through a socket notifier). The ledger keeps it for as long as it runs; Qt's own file watcher
// would keep much more of Qt resident for the same few events.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // False when the folder cannot be watched.
    bool Add(const std::filesystem::path& folder);

signals:
    void changed();

private:
    void Drain();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
