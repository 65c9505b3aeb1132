#include "updater/impostazioni.h"

#include <QDir>
#include <QFile>

#include "archive/ini.h"
#include "archive/percorsi.h"

QString ValoreIni(const QString& percorso, const QString& sezione, const QString& chiave) {
  return QString::fromStdString(
      TFileIni(percorso.toStdString()).LeggiTesto(sezione.toStdString(), chiave.toStdString()));
}

TImpostazioniAggiornamento LeggiImpostazioniAggiornamento(const QString& cartella) {
  TImpostazioniAggiornamento impostazioni;
  const QString file = QString::fromStdString(
      CercaFileApplicazione(cartella.toStdString(), kFileAggiornamento));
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
