// The promissory notes of a conversion's new titles (TF_RRelatorioNotaPromissoria):
// one page per title of the key list 0, with the due date and the value in
// words on two filled lines each, and the titles the note refers to.
//
// Decisions a reader might question:
// - A line cuts its text at its own width, so words of the value past the
//   second line would be lost from a note a client signs. Before anything is
//   printed every note's value in words is broken as its line breaks it; one
//   that needs a third line refuses the whole print, naming the title.
// - The lines are broken at 96 dots per inch, the unit the report's elements
//   are laid out in, so the breaks do not depend on the screen.
#pragma once

#include "core/db/query.h"
#include "core/report/relatorio_default.h"

#include <QFont>
#include <QStringList>

namespace kf::receivables {

// The lines a word-wrapping box of `largura` pixels (96 dpi) and `fonte` breaks `texto` into.
QStringList QuebraLinhas(const QString& texto, const QFont& fonte, double largura);

// The two filled lines of a text: the text followed by " *" × 300 broken as
// the first line breaks it, each line followed by " *" × 80. `cabe` is false
// when the text's own words need more than two lines.
struct DuasLinhas {
    QString primeira, segunda;
    bool cabe = true;
};
DuasLinhas PreencheDuasLinhas(const QString& texto, const QFont& fonte, double largura);

// "quinze dia(s) do mês de Março do ano de dois mil e vinte e cinco".
QString TextoDataVencimento(int dia, const QString& mes, int ano);
// The value in words with "real", "reais", "centavo", "centavos".
QString TextoValor(qint64 centavos);

class TF_RRelatorioNotaPromissoria : public report::TF_Relatorio_Default {
public:
    TF_RRelatorioNotaPromissoria();

    db::Query Q_Relatorio; // the notes: the titles of the key list 0
    db::Query Q_Titulos;   // the titles one note refers to

    report::Element* Linha1ExtensoData = nullptr;
    report::Element* Linha2ExtensoData = nullptr;
    report::Element* Linha1ValorExtenso = nullptr;
    report::Element* Linha2ValorExtenso = nullptr;

    // Re-opens the notes and checks that every value in words fits its two
    // lines; refuses (message, silent abort) otherwise.
    void Abre();

private:
    void antesDaNota(report::Band& banda, const report::PrintContext& contexto, bool& imprime);
};

// "Imprime" of a conversion: its new titles into the key list 0, then the
// notes previewed (or, with a file name, written to that PDF). Returns the pages.
int ImprimeNotasConversao(qint64 conversao, const QString& arquivoPdf = {});
// The notes of the titles already in the key list 0.
int ImprimeNotasClausula(const QString& arquivoPdf = {});

} // namespace kf::receivables
