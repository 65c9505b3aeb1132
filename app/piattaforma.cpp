#include "app/piattaforma.h"

#include <sys/sysinfo.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include "archive/ini.h"
#include "archive/installazione.h"

QString CartellaDaArgomenti(const QStringList& argomenti, const QString& cartellaEseguibile) {
  for (int i = 0; i < argomenti.size(); ++i) {
    const QString& a = argomenti.at(i);
    if (a == QLatin1String("--cartella") && i + 1 < argomenti.size()) return argomenti.at(i + 1);
    if (a.startsWith(QLatin1String("--cartella="))) return a.mid(11);
  }
  const QString ambiente = qEnvironmentVariable("QUINTARIA_DIR");
  if (!ambiente.isEmpty()) return ambiente;
  if (!CartellaFileInstallati(cartellaEseguibile.toStdString()).empty()) return CartellaDatiUtente();
  return cartellaEseguibile;
}

QString CartellaDatiUtente() {
  // A fixed name rather than the application's, so the folder stays where the manual and
  // the command line say whatever the title of the application.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("quintaria"));
}

void PreparaCartellaApplicazione(const QString& cartella, const QString& cartellaEseguibile) {
  const QString installati =
      QString::fromStdString(CartellaFileInstallati(cartellaEseguibile.toStdString()));
  if (installati.isEmpty()) return;
  const QDir destinazione(cartella);
  if (!destinazione.mkpath(QStringLiteral("."))) return;  // the archive opening reports it
  const QDir origine(installati);
  for (const QFileInfo& file : origine.entryInfoList(QDir::Files)) {
    if (file.fileName() == QLatin1String(kNomeArchivioIncluso)) continue;
    const QString copia = destinazione.filePath(file.fileName());
    if (QFile::exists(copia)) {
      if (file.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) continue;
      QFile esistente(copia);
      QFile nuovo(file.filePath());
      if (esistente.open(QIODevice::ReadOnly) && nuovo.open(QIODevice::ReadOnly) &&
          esistente.readAll() == nuovo.readAll())
        continue;
      QFile::remove(copia);
    }
    // Installed files are read-only for the user; the copy is the user's to change.
    if (QFile::copy(file.filePath(), copia))
      QFile::setPermissions(copia, QFile::permissions(copia) | QFileDevice::WriteOwner);
  }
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

void SostituisciProgrammaInAttesa(const QString& cartella) {
  const QDir dir(cartella);
  const QString nuovo = dir.filePath(QStringLiteral("velmora1"));
  if (!QFile::exists(nuovo)) return;
  const QString vecchio = dir.filePath(QStringLiteral("velmora"));
  QFile::remove(vecchio);
  QFile::rename(nuovo, vecchio);
}

QString NomeSistemaOperativo() {
  const QString nome = QSysInfo::prettyProductName();
  const QStringList parti = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
  QString versione;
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
      if (duePunti >= 0) return riga.mid(duePunti + 1).simplified();
    }
  }
  return QSysInfo::currentCpuArchitecture();
}

quint64 MemoriaDisponibileKB() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<quint64>(info.freeram) * info.mem_unit / 1024;
}
