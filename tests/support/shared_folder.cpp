#include "support/shared_folder.hpp"

#include <fcntl.h>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using Horloge = std::chrono::steady_clock;

namespace {

// Where the Debian packages socat and openssh-sftp-server install them.
constexpr char SOCAT[] = "/usr/bin/socat";
constexpr char SERVEUR_SFTP[] = "/usr/lib/openssh/sftp-server";

// Run by socat with the SFTP session on its standard streams; the folder
// and the mount point are relative to the working directory.
constexpr char SCRIPT[] = "montage.sh";
constexpr char TEXTE_SCRIPT[] =
    "exec sshfs -f -o passive,allow_other \"localhost:$PWD/$1\" \"$PWD/$2\"\n";

constexpr std::chrono::seconds DELAI_MONTAGE{10};
constexpr std::chrono::seconds DELAI_FIN{5};

bool estMonte(const std::string &point, const std::string &parent) {
    struct stat vue;
    struct stat dessous;
    return stat(point.c_str(), &vue) == 0 && stat(parent.c_str(), &dessous) == 0 &&
           vue.st_dev != dessous.st_dev;
}

// Starts socat in racine, joining an sftp-server to the sshfs that mounts
// dossier on point (both relative to racine).
void demarrerServeur(const std::string &racine, const std::string &dossier,
                     const std::string &point, Suivi &serveur) {
    Lancement lancement;
    lancement.argv = {SOCAT, std::string("EXEC:") + SERVEUR_SFTP,
                      "EXEC:/bin/sh " + std::string(SCRIPT) + " " + dossier + " " + point};
    const Descripteur rien(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (rien.fd() < 0) {
        echecSysteme("open /dev/null");
    }
    Tuyau sortie = tuyau(SensTuyau::VersLeHarnais);
    Tuyau erreurs = tuyau(SensTuyau::VersLeHarnais);
    const Branchements b{
        .entree = rien.fd(), .sortie = sortie.enfant.fd(), .erreurs = erreurs.enfant.fd()};
    Descripteur echec = forker(lancement, racine, b, serveur);
    serveur.sortie = std::move(sortie.harnais);
    serveur.erreurs = std::move(erreurs.harnais);
    confirmerDemarrage(serveur, echec);
}

void attendreMontage(Montage &montage, const std::string &racine) {
    const auto echeance = Horloge::now() + DELAI_MONTAGE;
    while (!estMonte(montage.point, racine)) {
        if (montage.serveur.recolte || Horloge::now() >= echeance) {
            throw std::runtime_error("sshfs mount on " + montage.point + " did not come up (" +
                                     resume(montage.serveur.issue) +
                                     "): " + montage.serveur.issue.erreurs);
        }
        pomper(std::span(&montage.serveur, 1), std::chrono::milliseconds(10));
    }
}

// The mounts live in a mount namespace of this process's own, private
// below the root: none is seen outside it, and all go with the namespace
// once this process and its children have ended, however they end.
void garderLesMontagesPourSoi() {
    static bool isole = false;
    if (isole) {
        return;
    }
    if (unshare(CLONE_NEWNS) != 0) {
        echecSysteme("unshare CLONE_NEWNS");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        echecSysteme("mount --make-rprivate /");
    }
    isole = true;
}

} // namespace

// A mount that cannot be unmounted (busy, or never up) is detached, and
// its processes are ended at once: they would serve a busy one until its
// last user left.
Montage::~Montage() {
    auto echeance = Horloge::now() + DELAI_FIN;
    if (umount2(point.c_str(), 0) != 0) {
        umount2(point.c_str(), MNT_DETACH);
        echeance = Horloge::now();
    }
    suivreJusquaLaFin(std::span(&serveur, 1), echeance);
}

std::string raisonSansMontage() {
    if (geteuid() != 0) {
        return "mounting a folder with sshfs needs root";
    }
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        return "mounting a folder with sshfs needs /dev/fuse";
    }
    return "";
}

DossierPartage::DossierPartage(int montages) {
    garderLesMontagesPourSoi();
    const std::string &racine = racine_.chemin();
    preparerDossier(racine, {fichier(SCRIPT, TEXTE_SCRIPT), dossier("partage")});
    vues_.push_back(racine + "/partage");
    for (int i = 1; i <= montages; ++i) {
        const std::string point = "vue" + std::to_string(i);
        preparerDossier(racine, {dossier(point)});
        auto &montage = montages_.emplace_back(std::make_unique<Montage>());
        montage->point = racine;
        montage->point.append("/").append(point);
        demarrerServeur(racine, "partage", point, montage->serveur);
        attendreMontage(*montage, racine);
        vues_.push_back(montage->point);
    }
}
