#include "archive/appunti.h"

#include <algorithm>
#include <filesystem>

#include "archive/estrazione.h"
#include "archive/ini.h"
#include "archive/messaggi.h"
#include "archive/percorsi.h"
#include "archive/regola.h"

const char* const kMessaggioSelezioneNonValida =
    "La selezione dei dati effettuata non sembra essere valida, ripetere l'operazione di "
    "copia";
const char* const kMessaggioTroppoLungo =
    "Il testo copiato è più lungo di 1 MB: non è la tabella dei risultati di un'estrazione, "
    "che occupa pochi kilobyte.\r\rAggiornamento non effettuabile !!";

namespace {

constexpr const char* kNonEffettuabile = "\r\rAggiornamento non effettuabile !!";

// Blanks and control characters, as a trim of the line removes them.
bool DaTogliere(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Ripulisci(std::string_view s) {
  while (!s.empty() && DaTogliere(s.front())) s.remove_prefix(1);
  while (!s.empty() && DaTogliere(s.back())) s.remove_suffix(1);
  return s;
}

bool InizioCarattere(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Byte length of the first n characters of UTF-8 text.
size_t Caratteri(std::string_view s, size_t n) {
  size_t i = 0;
  while (i < s.size()) {
    if (InizioCarattere(s[i])) {
      if (n == 0) return i;
      --n;
    }
    ++i;
  }
  return i;
}

std::string NomeRuota(int r) { return std::string("Ruota di ") + NomiRuoteMaiuscoli[r] + ": "; }

// A copied table separates its cells by blanks, or by tabs when it comes from a browser.
bool Separatore(char c) { return c == ' ' || c == '\t'; }

// A piece as the message quotes it: a pasted run of a million digits stays readable.
std::string Abbrevia(std::string_view pezzo) {
  constexpr size_t kMassimo = 12;
  if (pezzo.size() <= kMassimo) return std::string(pezzo);
  return std::string(pezzo.substr(0, kMassimo)) + "...";
}

}  // namespace

std::string LeggiIndirizzo(const std::string& cartella) {
  const TFileIni ini(CercaFileApplicazione(cartella, kFileIndirizzo));
  return ini.LeggiTesto(kSezioneIndirizzo, kChiaveIndirizzo);
}

std::vector<std::string> DividiRighe(std::string_view testo) {
  std::vector<std::string> righe;
  size_t inizio = 0;
  while (inizio < testo.size()) {
    size_t fine = testo.find_first_of("\r\n", inizio);
    if (fine == std::string_view::npos) fine = testo.size();
    righe.emplace_back(testo.substr(inizio, fine - inizio));
    if (fine + 1 < testo.size() && testo[fine] == '\r' && testo[fine + 1] == '\n') ++fine;
    inizio = fine + 1;
  }
  return righe;
}

std::string TagliaAlleRuote(std::string_view riga) {
  const size_t primi = Caratteri(riga, 10);
  std::string risultato(riga.substr(0, primi));
  risultato.reserve(riga.size() + 2 * kNumeroRuote);
  for (size_t i = primi; i < riga.size(); ++i) {
    char c = riga[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != ' ' && !(c >= '0' && c <= '9')) {
      for (const char* nome : NomiRuoteMaiuscoli) {
        if (riga.substr(i).starts_with(nome)) {
          risultato += "\r\n";
          break;
        }
      }
    }
    risultato += c;
  }
  return risultato;
}

std::vector<std::string> RigheAppunti(std::string_view testo) {
  std::vector<std::string> righe = DividiRighe(testo);
  if (righe.size() == 1) righe = DividiRighe(TagliaAlleRuote(righe.front()));
  return righe;
}

namespace {

bool Nominata(const std::string& riga) {
  for (const char* nome : NomiRuoteMaiuscoli)
    if (riga.find(nome) != std::string::npos) return true;
  return false;
}

}  // namespace

bool SelezioneValida(const std::vector<std::string>& righe) {
  return MotivoSelezioneNonValida(righe).empty();
}

std::string MotivoSelezioneNonValida(const std::vector<std::string>& righe) {
  // The likeliest slip first: names copied as a page shows them ("Bari") make every
  // other count meaningless.
  if (std::none_of(righe.begin(), righe.end(), Nominata))
    return "non trovo i nomi delle ruote in maiuscolo, come BARI";
  if (righe.size() != static_cast<size_t>(kNumeroRuote))
    return "le righe sono " + std::to_string(righe.size()) + ", ne servono " +
           std::to_string(kNumeroRuote);
  for (size_t i = 0; i < righe.size(); ++i)
    if (!Nominata(righe[i]))
      return "la riga " + std::to_string(i + 1) +
             " non contiene il nome di una ruota in maiuscolo, come BARI";
  return {};
}

std::string SelezioneNonValida(const std::string& motivo) {
  return std::string(kMessaggioSelezioneNonValida) + "\r" + motivo + kNonEffettuabile;
}

TNumeriAppunti LeggiNumeriRuote(const std::vector<std::string>& righe, TLettiAppunti* letti) {
  TNumeriAppunti numeri{};
  for (int r = 0; r < kNumeroRuote; ++r) {
    const std::string_view nome = NomiRuoteMaiuscoli[r];
    const std::string* trovata = nullptr;
    for (const std::string& riga : righe) {
      if (riga.find(nome) != std::string::npos) {
        trovata = &riga;
        break;
      }
    }
    // Eleven lines may repeat a name and leave another out: reading that wheel from the
    // first line, as a plain fallback would, stores another wheel's numbers.
    if (!trovata)
      throw TErroreAppunti(SelezioneNonValida("non trovo la riga di " + std::string(nome)));
    std::string_view resto = Ripulisci(*trovata);
    resto.remove_prefix(std::min(Caratteri(resto, nome.size()), resto.size()));
    resto = Ripulisci(resto);

    int k = 0;
    size_t i = 0;
    while (i < resto.size()) {
      while (i < resto.size() && Separatore(resto[i])) ++i;
      if (i == resto.size()) break;
      size_t fine = i;
      while (fine < resto.size() && !Separatore(resto[fine])) ++fine;
      const std::string_view pezzo = resto.substr(i, fine - i);
      i = fine;
      if (++k > 5)
        throw TErroreAppunti(NomeRuota(r) + "ci sono più di cinque numeri." + kNonEffettuabile);
      // Sign and decimal digits; anything else is not a number.
      size_t j = pezzo[0] == '+' || pezzo[0] == '-' ? 1 : 0;
      bool cifre = j < pezzo.size();
      long long valore = 0;
      for (; j < pezzo.size() && cifre; ++j) {
        cifre = pezzo[j] >= '0' && pezzo[j] <= '9';
        if (cifre && valore <= 1000) valore = valore * 10 + (pezzo[j] - '0');
      }
      if (!cifre)
        throw TErroreAppunti(NomeRuota(r) + Citazione(pezzo, 12) + " non è un numero." +
                             kNonEffettuabile);
      if (pezzo[0] == '-') valore = -valore;
      // A 0 is refused here: in the draw it would read as a missing number.
      if (valore < 1 || valore > 90)
        throw TErroreAppunti(NomeRuota(r) + "il numero " + Abbrevia(pezzo) +
                             " non è compreso tra 1 e 90." + kNonEffettuabile);
      numeri[5 * r + k - 1] = static_cast<uint8_t>(valore);
    }
    if (letti) (*letti)[r] = static_cast<uint8_t>(k);
  }
  return numeri;
}

std::string RigaCorta(int ruota, const TLettiAppunti& letti) {
  const int k = letti[static_cast<size_t>(ruota)];
  // Nazionale may be left out whole, as the rule allows.
  if (k >= 5 || (k == 0 && ruota == NZ)) return {};
  return "la riga di " + std::string(NomiRuoteMaiuscoli[ruota]) +
         (k == 0 ? std::string(" non ha numeri")
                 : " ha " + std::to_string(k) + (k == 1 ? " numero" : " numeri"));
}

std::string ConRigaCorta(std::string difetto, const TLettiAppunti& letti) {
  // A missing number refused on a short line: the line is named, not only the number the
  // player never typed.
  for (int r = 0; r < kNumeroRuote; ++r)
    if (const std::string corta = RigaCorta(r, letti);
        !corta.empty() && difetto.starts_with(NomeRuota(r)))
      return difetto + "\r" + corta;
  return difetto;
}

std::string ControllaNumeriAppunti(const TNumeriAppunti& numeri, const TLettiAppunti* letti) {
  TEstrazione estrazione;
  for (int k = 0; k < 55; ++k) estrazione.Numeri[k] = numeri[k];
  std::string difetto = ControllaRuote(estrazione, TProvenienza::Manuale);
  if (difetto.empty()) return difetto;
  if (letti) difetto = ConRigaCorta(std::move(difetto), *letti);
  return difetto + kNonEffettuabile;
}

int EstrazioneUguale(const std::vector<TEstrazione>& estrazioni, const TNumeriAppunti& numeri) {
  for (int i = static_cast<int>(estrazioni.size()) - 1; i >= 0; --i)
    if (std::equal(numeri.begin(), numeri.end(), estrazioni[i].Numeri.begin())) return i;
  return -1;
}

std::string SpaziSemplici(std::string_view testo) {
  // A byte-order mark, as an editor saves it at the start: nothing.
  if (testo.starts_with("\xEF\xBB\xBF")) testo.remove_prefix(3);
  std::string semplice;
  semplice.reserve(testo.size());
  for (size_t i = 0; i < testo.size(); ++i) {
    // No-break space (U+00A0), figure and narrow no-break spaces (U+2007, U+202F): what a
    // web page puts between a wheel's name and its numbers.
    if (testo.substr(i).starts_with("\xC2\xA0")) {
      semplice += ' ';
      i += 1;
    } else if (testo.substr(i).starts_with("\xE2\x80\x87") ||
               testo.substr(i).starts_with("\xE2\x80\xAF")) {
      semplice += ' ';
      i += 2;
    } else {
      semplice += testo[i];
    }
  }
  return semplice;
}

TNumeriAppunti LeggiAppunti(std::string_view testo, TLettiAppunti* letti) {
  if (testo.size() > kDimensioneMassimaAppunti) throw TErroreAppunti(kMessaggioTroppoLungo);
  const std::vector<std::string> righe = RigheAppunti(SpaziSemplici(testo));
  if (const std::string motivo = MotivoSelezioneNonValida(righe); !motivo.empty())
    throw TErroreAppunti(SelezioneNonValida(motivo));
  return LeggiNumeriRuote(righe, letti);
}

std::string LeggiTestoAppunti(std::istream& flusso) {
  std::string testo;
  char blocco[64 * 1024];
  while (flusso) {
    flusso.read(blocco, sizeof blocco);
    const size_t letti = static_cast<size_t>(flusso.gcount());
    // The limit is checked before the piece is kept: a huge input never fills the memory.
    if (testo.size() + letti > kDimensioneMassimaAppunti) throw TErroreAppunti(kMessaggioTroppoLungo);
    testo.append(blocco, letti);
  }
  if (flusso.bad()) throw TErroreAppunti("Errore di lettura del testo copiato." + std::string(kNonEffettuabile));
  return testo;
}
