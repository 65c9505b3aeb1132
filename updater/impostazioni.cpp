#include "updater/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "archive/ini.h"
#include "archive/installazione.h"

QString ValoreIni(const QString& percorso, const QString& sezione, const QString& chiave) {
  return QString::fromStdString(
      TFileIni(percorso.toStdString()).LeggiTesto(sezione.toStdString(), chiave.toStdString()));
}

TImpostazioniAggiornamento LeggiImpostazioniAggiornamento(const QString& cartella,
                                                          const QString& cartellaProgramma) {
  TImpostazioniAggiornamento impostazioni;
  // The user's folder first, then the copy shipped beside the program or, installed, in
  // the program's shared files.
  const QStringList cartelle = {
      cartella, cartellaProgramma,
      QString::fromStdString(CartellaFileInstallati(cartellaProgramma.toStdString()))};
  QString file;
  for (const QString& c : cartelle) {
    if (c.isEmpty()) continue;
    file = QDir(c).filePath(QString::fromLatin1(kFileAggiornamento));
    if (QFile::exists(file)) break;
  }
  const TFileIni ini(file.toStdString());
  impostazioni.Indirizzo = QString::fromStdString(ini.LeggiTesto("Aggiornamento", "Indirizzo"));
  const int secondi = ini.LeggiIntero("Aggiornamento", "TempoMassimo", 0);
  if (secondi >= 1 && secondi <= 3600) impostazioni.TempoMassimoSecondi = secondi;
  const int durata = ini.LeggiIntero("Aggiornamento", "DurataMassima", 0);
  if (durata >= 1 && durata <= 86400) impostazioni.DurataMassimaSecondi = durata;
  return impostazioni;
}

bool SorgenteInRete(const QString& sorgente) {
  const QString s = sorgente.trimmed();
  return s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
