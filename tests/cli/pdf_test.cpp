// "elabora --pdf FILE": the printed forecast report of a run, read back with pdftotext.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "supporto.h"

namespace {

std::string Leggi(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

int Esegui(const std::string& comando) {
  const int stato = std::system(comando.c_str());
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

// A word of the PDF with its box in millimetres from the page's top-left corner.
struct TParola {
  std::string Testo;
  double Sinistra, Alto, Destra, Basso;
};
using TPagina = std::vector<TParola>;

std::vector<TPagina> ParolePdf(const std::string& pdf, const std::string& cartella) {
  const std::string html = cartella + "/parole.html";
  EXPECT_EQ(Esegui("pdftotext -bbox '" + pdf + "' '" + html + "'"), 0);
  const std::string testo = Leggi(html);
  static const std::regex elemento(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
      "yMax=\"([\\d.]+)\">([^<]*)</word>");
  constexpr double kMm = 25.4 / 72.0;
  std::vector<TPagina> pagine;
  for (auto it = std::sregex_iterator(testo.begin(), testo.end(), elemento);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m.str(0).rfind("<page", 0) == 0) {
      pagine.emplace_back();
      continue;
    }
    if (pagine.empty()) pagine.emplace_back();
    pagine.back().push_back({m.str(5), std::stod(m.str(1)) * kMm, std::stod(m.str(2)) * kMm,
                             std::stod(m.str(3)) * kMm, std::stod(m.str(4)) * kMm});
  }
  return pagine;
}

// The words wholly inside a box of the page (mm), top line first, each line left to right.
std::string TestoNelRiquadro(const TPagina& pagina, double sinistra, double alto, double destra,
                             double basso) {
  TPagina dentro;
  for (const TParola& p : pagina)
    if (p.Sinistra >= sinistra && p.Destra <= destra && p.Alto >= alto && p.Basso <= basso)
      dentro.push_back(p);
  std::sort(dentro.begin(), dentro.end(), [](const TParola& a, const TParola& b) {
    const double ya = (a.Alto + a.Basso) / 2, yb = (b.Alto + b.Basso) / 2;
    return std::abs(ya - yb) > 0.5 ? ya < yb : a.Sinistra < b.Sinistra;
  });
  std::string testo;
  for (const TParola& p : dentro) testo += (testo.empty() ? "" : " ") + p.Testo;
  return testo;
}

// The PDF's text with one blank between words, whatever the layout put there.
std::string TestoSemplice(const std::string& pdf, const std::string& cartella) {
  EXPECT_EQ(Esegui("pdftotext -layout '" + pdf + "' '" + cartella + "/testo'"), 0);
  std::string semplice;
  for (char c : Leggi(cartella + "/testo")) {
    const char d = (c == '\n' || c == '\f') ? ' ' : c;
    if (d == ' ' && (semplice.empty() || semplice.back() == ' ')) continue;
    semplice += d;
  }
  return semplice;
}

std::vector<std::string> Campi(const std::string& riga) {
  std::vector<std::string> campi;
  std::stringstream s(riga);
  for (std::string campo; std::getline(s, campo, ',');) campi.push_back(campo);
  return campi;
}

TEST(ElaboraPdf, StampaDellePrevisioni) {
  ASSERT_EQ(Esegui("command -v pdftotext >/dev/null"), 0) << "pdftotext (poppler-utils) manca";
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string pdf = cartella + "/previsioni.pdf";
  const std::string cli = std::string("'") + QUINTARIA_CLI + "' elabora --cartella '" +
                          CartellaStorico() + "' --metodo 3 --prima Bari --seconda Nessuna ";
  ASSERT_EQ(Esegui(cli + "--pdf '" + pdf + "' >/dev/null 2>'" + cartella + "/err'"), 0)
      << Leggi(cartella + "/err");
  EXPECT_EQ(Leggi(cartella + "/err"), "");
  const std::string semplice = TestoSemplice(pdf, cartella);
  for (const char* atteso :
       {"LA QUINTARIA DEL 2004 - La cinquina esplosiva", "Estrazioni Aggiornate al: 21/08/2026",
        "Previsione per l'estrazione del: 131 - 17/08/2026",
        "Previsione in gioco per estrazioni: 10", "Prima Ruota: Bari", "Seconda Ruota: Nessuna",
        "Vincite verificate per previsioni: 30", "RUOTE PREVISIONI VINTE RIT. ATT. RIT. STO.",
        "BA 52 40 38 66 64 13 64 380"})
    EXPECT_NE(semplice.find(atteso), std::string::npos) << atteso << "\n" << semplice;

  // A folder that does not exist: refused before the run, nothing written.
  const std::string manca = cartella + "/manca/previsioni.pdf";
  EXPECT_EQ(Esegui(cli + "--pdf '" + manca + "' >'" + cartella + "/out' 2>'" + cartella + "/err'"), 2);
  EXPECT_NE(Leggi(cartella + "/err").find("non esiste"), std::string::npos) << Leggi(cartella + "/err");
  EXPECT_EQ(Leggi(cartella + "/out"), "");
  // Names that can never take the report: refused at once, in Italian, before the run.
  for (const auto& [nome, motivo] : {std::pair<std::string, std::string>{"/", "è una cartella"},
                                     {cartella, "è una cartella"},
                                     {"/proc/self/status", "è un file speciale del sistema"}}) {
    EXPECT_EQ(Esegui(cli + "--pdf '" + nome + "' >'" + cartella + "/out' 2>'" + cartella + "/err'"), 2);
    const std::string errore = Leggi(cartella + "/err");
    EXPECT_TRUE(errore.starts_with("Il file di --pdf \"" + nome + "\" " + motivo)) << errore;
    EXPECT_NE(errore.find("non è stata avviata"), std::string::npos) << errore;
    EXPECT_EQ(Leggi(cartella + "/out"), "");
  }
}

// The header says what was run: a typed date that is no draw names the draw the run
// picked, and N above the archive's monthly draws gives the draws there were (949 before
// 17/08/2026, the 950th).
TEST(ElaboraPdf, IntestazioneDellaCorsaFatta) {
  ASSERT_EQ(Esegui("command -v pdftotext >/dev/null"), 0) << "pdftotext (poppler-utils) manca";
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string pdf = cartella + "/previsioni.pdf";
  ASSERT_EQ(Esegui(std::string("'") + QUINTARIA_CLI + "' elabora --cartella '" + CartellaStorico() +
                   "' --metodo 1 --prima Roma --estrazione 16/08/2026 --verifica 3000 --pdf '" +
                   pdf + "' >/dev/null 2>/dev/null"),
            0);
  const std::string semplice = TestoSemplice(pdf, cartella);
  for (const char* atteso : {"Previsione per l'estrazione del: 131 - 17/08/2026",
                             "Vincite verificate per previsioni: 949", "Prima Ruota: Roma"})
    EXPECT_NE(semplice.find(atteso), std::string::npos) << atteso << "\n" << semplice;
}

// Every pair of wheels with "13 Ambi Secchi": forecasts of up to 71 characters, wider than
// their column at the report's size. Each row's forecast is printed whole inside its box,
// and each of the three pages says which it is.
TEST(ElaboraPdf, PrevisioniLungheInteriENumeriDiPagina) {
  ASSERT_EQ(Esegui("command -v pdftotext >/dev/null"), 0) << "pdftotext (poppler-utils) manca";
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string pdf = cartella + "/previsioni.pdf", csv = cartella + "/previsioni.csv";
  const std::string cli = std::string("'") + QUINTARIA_CLI + "' elabora --cartella '" +
                          CartellaStorico() + "' --metodo 10 --prima Tutte --seconda Tutte ";
  ASSERT_EQ(Esegui(cli + "--csv --pdf '" + pdf + "' >'" + csv + "' 2>'" + cartella + "/err'"), 0)
      << Leggi(cartella + "/err");

  // The rows as the report prints them: 22 a page under a 54.2 mm header, 10 mm margins.
  std::vector<std::vector<std::string>> righe;
  std::stringstream testoCsv(Leggi(csv));
  std::string riga;
  std::getline(testoCsv, riga);  // titles
  while (std::getline(testoCsv, riga)) righe.push_back(Campi(riga));
  ASSERT_EQ(righe.size(), 55u);
  size_t piuLunga = 0;
  for (size_t r = 0; r < righe.size(); ++r)
    if (righe[r][1].size() > righe[piuLunga][1].size()) piuLunga = r;
  ASSERT_GE(righe[piuLunga][1].size(), 70u);

  const std::vector<TPagina> pagine = ParolePdf(pdf, cartella);
  ASSERT_EQ(pagine.size(), 3u);
  for (size_t n = 0; n < pagine.size(); ++n)
    EXPECT_EQ(TestoNelRiquadro(pagine[n], 10.0, 50.0, 200.0, 55.0),
              "Pagina " + std::to_string(n + 1) + " di 3");
  for (size_t r = 0; r < righe.size(); ++r) {
    const double alto = 10.0 + 54.2 + (r % 22) * 9.8;
    EXPECT_EQ(TestoNelRiquadro(pagine[r / 22], 10.0 + 18.3, alto, 10.0 + 18.3 + 116.9, alto + 9.8),
              righe[r][1])
        << "riga " << r + 1 << (r == piuLunga ? " (la più lunga)" : "");
  }
}

}  // namespace
