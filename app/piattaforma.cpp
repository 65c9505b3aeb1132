/*
 * Ties the window program to the system: it picks and prepares the application folder, settles
 * which copy of the program keeps running on that folder, reads and writes two settings in the
 * folder's ini file, swaps in a pending program file and gathers the facts the information window
 * shows. Each settings function builds its own TFileIni from the file, so a write is seen by the
 * next read. A TErroreIni raised while saving is turned into a false result.
 */
#include "app/piattaforma.h"

#include <sys/sysinfo.h>

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QObject>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include "app/primoavvio.h"
#include "archive/archivio.h"
#include "archive/giocata.h"
#include "archive/ini.h"
#include "archive/installazione.h"
#include "archive/percorsi.h"
#include "avvio/avvio.h"
#include "views/servizi.h"

const TProgrammaFinestra& ProgrammaQuintaria() {
  // A function-local static, built on the first call; every later call returns the same object.
  static const TProgrammaFinestra programma{
      QStringLiteral("quintaria"),
      QStringLiteral("La Nuova Quintaria: archivio del Lotto e previsioni con i metodi ciclometrici."),
      QString(), QString(),
      QStringLiteral("Le stesse elaborazioni sono disponibili senza finestre con quintaria-cli "
                     "(quintaria-cli aiuto ne elenca i comandi).")};
  return programma;
}

QString CartellaApplicazione(const QString& daRigaDiComando) {
  if (!daRigaDiComando.isEmpty()) return daRigaDiComando;
  return QString::fromStdString(CartellaApplicazionePredefinita(CartellaEseguibile()));
}

void PreparaCartellaApplicazione(const QString& cartella) {
  // When CartellaFileInstallati finds nothing for the executable's folder, the folder is left as
  // it is.
  if (CartellaFileInstallati(CartellaEseguibile()).empty()) return;
  QDir().mkpath(cartella);  // a failure is reported where the archive is opened
}

bool ContinuaComePrimaCopia(TIstanzaUnica& istanza, const QString& cartella) {
  // Prima means this copy holds the folder and keeps it. Richiamata means a running copy answered,
  // so this one only prints a line and ends. GiaAperta falls through to the message below.
  switch (istanza.Avvia()) {
    case TIstanzaUnica::TStato::Prima:
      // The lambda keeps its own copy of the folder path, because it runs long after this call
      // returns. With istanza as the connection's context, the connection ends when istanza does.
      QObject::connect(&istanza, &TIstanzaUnica::Richiesta, &istanza, [cartella] {
        PortaInPrimoPiano();
        // The updater started from the first-start window comes back this way: with the
        // archive now there, the first start is over.
        auto* primo = qobject_cast<TFRMPrimoAvvio*>(QApplication::activeModalWidget());
        // The first-start window is only moved on when it is not busy and the archive now exists
        // in the folder.
        if (primo && !primo->InCorso() &&
            TArchivio::Esiste(QDir::toNativeSeparators(cartella).toStdString()))
          primo->Continua();
      });
      return true;
    case TIstanzaUnica::TStato::Richiamata:
      std::fprintf(stdout, "%s\n",
                   QStringLiteral("La Nuova Quintaria è già aperta sulla cartella %1: la sua "
                                  "finestra è stata portata in primo piano.")
                       .arg(QDir::toNativeSeparators(cartella))
                       .toLocal8Bit()
                       .constData());
      std::fflush(stdout);
      return false;
    case TIstanzaUnica::TStato::GiaAperta:
      break;
  }
  // Reached only for GiaAperta: no running copy answered, so the player is told in a message box
  // instead.
  Avvisa(QStringLiteral("La Nuova Quintaria è già aperta sulla cartella\r%1\r\r"
                        "Usare la finestra già aperta.")
             .arg(QDir::toNativeSeparators(cartella)));
  return false;
}

QString PaginaGuida(const QString& cartella) {
  return QString::fromStdString(
      CercaFileApplicazione(QDir::toNativeSeparators(cartella).toStdString(), "metodi.html"));
}

namespace {
QString FileImpostazioni(const QString& cartella) {
  return QDir(cartella).filePath(QString::fromLatin1(kFileImpostazioni));
}
}  // namespace

QString FormatoDataBreve(const QString& cartella) {
  const TFileIni ini(FileImpostazioni(cartella).toStdString());
  const auto valore = ini.Valore(kSezioneRegionali, kChiaveFormatoData);
  return valore ? QString::fromStdString(*valore) : QString::fromLatin1(kFormatoDataRichiesto);
}

bool ImpostaFormatoDataBreve(const QString& cartella, const QString& formato) {
  const std::string percorso = FileImpostazioni(cartella).toStdString();
  TFileIni ini(percorso);
  ini.ScriviTesto(kSezioneRegionali, kChiaveFormatoData, formato.toStdString());
  try {
    ini.Salva(percorso);
  } catch (const TErroreIni&) {
    return false;
  }
  return true;
}

qint64 LimiteSpesaMensile(const QString& cartella) {
  const TFileIni ini(FileImpostazioni(cartella).toStdString());
  const auto valore = ini.Valore(kSezioneGiocate, kChiaveLimiteMensile);
  if (!valore) return 0;
  // A value that DecimaleInCentesimi does not accept, or one above its cap, yields 0, the same as
  // no limit.
  return DecimaleInCentesimi(*valore, INT64_MAX / 1000).value_or(0);
}

bool ImpostaLimiteSpesaMensile(const QString& cartella, qint64 centesimi) {
  const std::string percorso = FileImpostazioni(cartella).toStdString();
  TFileIni ini(percorso);
  // In euros, as the player reads and writes it.
  ini.ScriviTesto(kSezioneGiocate, kChiaveLimiteMensile,
                  centesimi > 0 ? EuroInTesto(centesimi) : std::string());
  try {
    ini.Salva(percorso);
  } catch (const TErroreIni&) {
    return false;
  }
  return true;
}

void SostituisciProgrammaInAttesa(const QString& cartella) {
  const QDir dir(cartella);
  const QString nuovo = dir.filePath(QStringLiteral("velmora1"));
  if (!QFile::exists(nuovo)) return;
  const QString vecchio = dir.filePath(QStringLiteral("velmora"));
  // The old file is removed first because QFile::rename does not overwrite an existing file. A
  // failure in either step simply leaves things as they are.
  QFile::remove(vecchio);
  QFile::rename(nuovo, vecchio);
}

QString NomeSistemaOperativo() {
  const QString nome = QSysInfo::prettyProductName();
  const QStringList parti = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
  QString versione;
  // For example, a kernel version of "6.1.0-18-amd64" splits into 6, 1, 0, 18 and amd64, giving
  // "6.1". With fewer than two parts, only the product name is returned.
  if (parti.size() >= 2) versione = parti.at(0) + QLatin1Char('.') + parti.at(1);
  return versione.isEmpty() ? nome : nome + QLatin1Char(' ') + versione;
}

QString ModelloProcessore() {
  // /proc files report no size: read to the end rather than testing atEnd().
  QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
  if (cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
    const QStringList righe = QString::fromUtf8(cpuinfo.readAll()).split(QLatin1Char('\n'));
    for (const QString& riga : righe) {
      if (!riga.startsWith(QLatin1String("model name"))) continue;
      const int duePunti = riga.indexOf(QLatin1Char(':'));
      // The first "model name" line wins, and the text after its first colon is taken with its
      // spaces collapsed. An unreadable file, or one with no such line, gives the architecture
      // instead.
      if (duePunti >= 0) return riga.mid(duePunti + 1).simplified();
    }
  }
  return QSysInfo::currentCpuArchitecture();
}

quint64 MemoriaDisponibileKB() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  // freeram counts units of mem_unit bytes. For example, 3000 units of 1 byte give 2 KB, since the
  // division rounds down. If sysinfo fails, the result is 0.
  return static_cast<quint64>(info.freeram) * info.mem_unit / 1024;
}
