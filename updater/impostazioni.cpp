#include "updater/impostazioni.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include "archive/ini.h"
#include "archive/percorsi.h"

// Each call opens and reads the file again to fetch one value.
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
  // A missing key reads as 0 and is out of range, as is, say, 5000. In both cases the structure's
  // default limit stays.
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

QString SorgenteNonValida(const QString& sorgente) {
  const QString s = sorgente.trimmed();
  // "schema://...": an address, whatever its scheme; anything else is a file name.
  static const QRegularExpression indirizzo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
  const QRegularExpressionMatch m = indirizzo.match(s);
  if (!m.hasMatch()) return {};
  const QString schema = m.captured(1).toLower();
  if (schema != QLatin1String("http") && schema != QLatin1String("https") &&
      schema != QLatin1String("file"))
    return QStringLiteral("L'indirizzo %1 usa lo schema \"%2\", non supportato: si leggono "
                          "indirizzi http:// o https://, oppure un file su disco.")
        .arg(s, schema);
  // StrictMode refuses addresses with characters or ports that a tolerant parse would let through.
  const QUrl url(s, QUrl::StrictMode);
  if (!url.isValid())
    return QStringLiteral("L'indirizzo %1 non è valido (nome del server, porta o caratteri "
                          "non ammessi): controllarlo.")
        .arg(s);
  if (schema != QLatin1String("file") && url.host().isEmpty())
    return QStringLiteral("L'indirizzo %1 non è valido: manca il nome del server.").arg(s);
  // file://server/percorso is a file of another computer, which is never read from there.
  if (schema == QLatin1String("file") && !url.host().isEmpty() &&
      url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
    return QStringLiteral("L'indirizzo %1 nomina il computer \"%2\": si leggono soltanto i file "
                          "di questo computer (file:///percorso).")
        .arg(s, url.host());
  return {};
}

QString FileDellaSorgente(const QString& sorgente) {
  QUrl url(sorgente.trimmed());
  // Plain paths and non-file addresses are returned exactly as given.
  if (!url.isLocalFile()) return sorgente;
  // "localhost" is this computer: the path alone, not a network path "//localhost/...".
  url.setHost(QString());
  return url.toLocalFile();
}
