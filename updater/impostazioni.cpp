#include "updater/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "archive/installazione.h"

QString ValoreIni(const QString& percorso, const QString& sezione, const QString& chiave) {
  QFile file(percorso);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  // Ini files of this kind are small; anything else is not read past a sane size.
  const QString testo = QString::fromUtf8(file.read(1024 * 1024));
  bool nellaSezione = false;
  for (QString riga : testo.split(QLatin1Char('\n'))) {
    riga = riga.trimmed();
    if (riga.startsWith(QChar(0xFEFF))) riga.remove(0, 1);  // a byte-order mark
    if (riga.isEmpty() || riga.startsWith(QLatin1Char(';')) || riga.startsWith(QLatin1Char('#')))
      continue;
    if (riga.startsWith(QLatin1Char('['))) {
      const int fine = riga.indexOf(QLatin1Char(']'));
      nellaSezione = fine > 0 && riga.mid(1, fine - 1).trimmed().compare(sezione, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!nellaSezione) continue;
    const int uguale = riga.indexOf(QLatin1Char('='));
    if (uguale <= 0) continue;
    if (riga.left(uguale).trimmed().compare(chiave, Qt::CaseInsensitive) == 0)
      return riga.mid(uguale + 1).trimmed();
  }
  return QString();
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
  const QString sezione = QStringLiteral("Aggiornamento");
  impostazioni.Indirizzo = ValoreIni(file, sezione, QStringLiteral("Indirizzo"));
  bool ok = false;
  const int secondi = ValoreIni(file, sezione, QStringLiteral("TempoMassimo")).toInt(&ok);
  if (ok && secondi >= 1 && secondi <= 3600) impostazioni.TempoMassimoSecondi = secondi;
  return impostazioni;
}

bool SorgenteInRete(const QString& sorgente) {
  const QString s = sorgente.trimmed();
  return s.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
