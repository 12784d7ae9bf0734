// The boletos of an invoice printed on pre-printed bank forms by the text
// printer: Banco do Brasil, Bradesco, Credinosp, Real and Morvani. One run
// serves the five; each bank is a profile (its printer settings and its page
// as a table of positions).
//
// Decisions a reader might question:
// - The set-up runs before the first row: a cancelled set-up prints nothing
//   and numbers nothing.
// - The bank numbers and the "printed" marks of one job are one unit of work
//   (a transaction of its own, or a savepoint inside the host's), made final
//   only after the job was handed to the printer port. A failure on any row,
//   or of the hand-over, prints nothing, leaves every title as it was and
//   passes the error on: a title is never marked printed with nothing
//   printed.
// - Amounts are read as exact decimals into cents and written with the
//   Brazilian separators whatever the machine's locale ("1.234,50").
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace kf::db {
class Dataset;
class Field;
class Query;
} // namespace kf::db
namespace kf::report {
class TextPrinter;
}

namespace kf::boleto_issuing {

// The dataset row a content reads: the row's fields, the running number and
// the invoice line of the title (empty when the job prints none).
struct LinhaBoleto {
    db::Dataset& dados;
    qint64 numero = 0;
    QString linhaNota;

    QString texto(const char* campo) const;   // as text; dates dd/mm/yyyy
    qint64 centavos(const char* campo) const; // exact; raises the conversion error
};

// One text of a page: at a column, or ending at a column (`fim`).
struct ItemPagina {
    int linha;
    int coluna; // 0: right-aligned to end at `fim`
    int fim;
    unsigned fontes;
    QString (*conteudo)(const LinhaBoleto&); // an empty result prints nothing
};

struct PerfilBoletoNota {
    const char* nome;
    bool configuraImpressora; // false: the host's settings stay (Morvani)
    int linhas;               // lines per page when configured
    bool oitoLpp;             // 8 lines per inch (Credinosp)
    bool linhaNota;           // reads the invoice line (Credinosp, Real)
    std::span<const ItemPagina> pagina;
};

const PerfilBoletoNota& perfilBancoDoBrasil();
const PerfilBoletoNota& perfilBradesco();
const PerfilBoletoNota& perfilCredinosp();
const PerfilBoletoNota& perfilReal();
const PerfilBoletoNota& perfilMorvani();

// The run of every job; the host's two variables are read at each use.
void ImprimeBoletosNota(const PerfilBoletoNota& perfil, db::Query** queryBoletos, report::TextPrinter** impressora);

void ImprimeBoletosNotaSaidaBancoDoBrasil(db::Query** queryBoletos, report::TextPrinter** impressora);
void ImprimeBoletosNotaSaidaBradesco(db::Query** queryBoletos, report::TextPrinter** impressora);
void ImprimeBoletosNotaSaidaCredinosp(db::Query** queryBoletos, report::TextPrinter** impressora);
void ImprimeBoletosNotaSaidaReal(db::Query** queryBoletos, report::TextPrinter** impressora);
void ImprimeBoletoMorvani(db::Query** queryBoletos, report::TextPrinter** impressora);

// Brazilian number texts: "1.234,50" from cents, "1.000" from a whole number,
// "R$ 1,23" as a currency amount.
QString formataValor(qint64 centavos);
QString formataInteiro(qint64 numero);
QString formataMoeda(qint64 centavos);
// An exact decimal text ("1234.5", "-0,005") in cents, rounded half away from
// zero; nullopt when it is no number.
std::optional<qint64> centavosDeTexto(const QString& texto);
// A field as the forms print it: dates dd/mm/yyyy, numbers in plain decimal
// notation, NULL empty; and as exact cents (NULL 0; raises the conversion
// error on a text that is no number).
QString textoDoCampo(db::Field& campo);
qint64 centavosDoCampo(db::Field& campo);

} // namespace kf::boleto_issuing
