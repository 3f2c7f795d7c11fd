// One folder seen the way the clerks of an office see the folder of their
// file server: the folder itself, and mounts of it over a real SFTP server.
// Each mount is an sshfs in passive mode whose SFTP session socat joins to
// its own sftp-server: no network, only that pipe. Mounting needs root and
// /dev/fuse.
//
// Whatever happens, everything is undone on destruction: each mount is
// unmounted (lazily when it is busy), its processes are given a bounded
// time to end and are then killed, and only then is the tree removed. A
// process that dies first leaves nothing either: its mounts are in a mount
// namespace of its own, which goes with it and its children, and these are
// killed as it dies (process.hpp).
// A mount that is not up within its time limit throws std::runtime_error
// with what its processes wrote.
#pragma once

#include "support/directory.hpp"
#include "support/process.hpp"

#include <memory>
#include <string>
#include <vector>

// Why this process cannot mount a folder with sshfs; empty when it can.
std::string raisonSansMontage();

// One mount point and the processes that serve it.
struct Montage {
    Montage() = default;
    ~Montage();
    Montage(const Montage &) = delete;
    Montage &operator=(const Montage &) = delete;

    std::string point;
    Suivi serveur; // socat, with sftp-server and sshfs in its process group
};

class DossierPartage {
  public:
    explicit DossierPartage(int montages);

    // The folder itself first, then each mount point of it.
    const std::vector<std::string> &vues() const {
        return vues_;
    }

  private:
    DossierTemporaire racine_; // declared first: removed after every unmount
    std::vector<std::unique_ptr<Montage>> montages_;
    std::vector<std::string> vues_;
};
