// Bad files against the readers of the banks' own layouts: each gives the
// rows its rules give or a stop naming the line (or the incomplete file),
// never a crash, a hang or a half-filled row, and a stopped run leaves
// b_processa disabled.
#include "proprios_fixture.h"

#include <QRandomGenerator>

using namespace kf;
using namespace kf::payment_return;
using namespace kf::test;

namespace {

// Calls the Safra, Bradesco and Unibanco readers directly with damaged files and checks the stop,
// the rows left in the result and the state of the form. Each layout supplies a good header, two
// details and a trailer, from which the cases build their bytes. The damage comes from a table of
// named cases and from seeded random changes, while a last test keeps the files good and breaks a
// database column instead. In all of them roda runs the reader and hands back the message of a
// stop, if there was one.
class HostilProprioTest : public ProprioTest {};

// A layout: its reader, header, trailer, two details found (items 501 and
// 502) and the column inside the second detail's amount.
struct Layout {
    const char* nome;
    Leitor leitor;
    QByteArray cabecalho, trailer;
    QByteArray detalhes[2];
    // Used as a length and as a position: the cut keeps this many bytes, and the NUL replaces the
    // last of them. For Safra, 222 keeps indexes 0 to 221 and the NUL goes to index 221.
    int colunaDoValor;
};

// The order here is the order of the expectations in each case below. The Unibanco entry mixes its
// two kinds of detail, so both are read within one file.
std::vector<Layout> layouts()
{
    return {
        {"safra", ProcessaRetornoSafra, safraCabecalho(), safraTrailer(),
         {safraDetalhe("501", 'C', "00"), safraDetalhe("502", 'L', "00")}, 222},
        {"bradesco", ProcessaRetornoBradesco, pagforCabecalho(), pagforTrailer(),
         {pagforDetalhe("D501", "01", "BW"), pagforDetalhe("D502", "01", "BW")}, 200},
        {"unibanco", ProcessaRetornoUnibanco, unibancoCabecalho(), unibancoTrailer(),
         {unibanco2('9', "501", "52"), unibanco1("502", "22")}, 410},
    };
}

// Works on a copy of a file with CRLF line ends and exchanges each of them, leaving the content of
// the lines as it was.
QByteArray trocaFim(const QByteArray& crlf, const QByteArray& fim)
{
    QByteArray r = crlf;
    r.replace("\r\n", fim);
    return r;
}

TEST_F(HostilProprioTest, EveryReaderSurvivesBadFiles)
{
    struct Esperado {
        // Rows expected after the run, also when it stops: a second detail that is cut still
        // leaves the 1 row of the first.
        int linhas;
        const char* parada; // the start of its stop, or nullptr
    };
    struct Caso {
        const char* nome;
        // std::function, because some cases capture the helpers bom and comSegundo by reference;
        // these must stay alive until the loop has ended.
        std::function<QByteArray(const Layout&)> bytes;
        Esperado safra, pagfor, unibanco;
    };
    // Without a trailer the file has a header and two details, so the last line is the third.
    // Safra and PagFor then stop with no rows, while Unibanco accepts the file with 2.
    const char* incompleto = "Arquivo de retorno incompleto: a linha 3 não foi lida!";
    auto bom = [](const Layout& l) { return arquivo({l.cabecalho, l.detalhes[0], l.detalhes[1], l.trailer}); };
    auto comSegundo = [](const Layout& l, const QByteArray& segundo) {
        return arquivo({l.cabecalho, l.detalhes[0], segundo, l.trailer});
    };
    const Caso casos[] = {
        {"vazio", [](const Layout&) { return QByteArray(); }, {0, nullptr}, {0, "Linha 1: "}, {0, nullptr}},
        {"so cabecalho", [](const Layout& l) { return arquivo({l.cabecalho}); }, {0, nullptr}, {0, nullptr},
         {0, nullptr}},
        {"cabecalho e trailer", [](const Layout& l) { return arquivo({l.cabecalho, l.trailer}); }, {0, nullptr},
         {0, nullptr}, {0, nullptr}},
        {"sem trailer", [](const Layout& l) { return arquivo({l.cabecalho, l.detalhes[0], l.detalhes[1]}); },
         {0, incompleto}, {0, incompleto}, {2, nullptr}},
        {"trailer e linhas em branco", [&](const Layout& l) { return bom(l) + "   \r\n\r\n"; }, {2, nullptr},
         {2, nullptr}, {2, nullptr}},
        {"LF", [&](const Layout& l) { return trocaFim(bom(l), "\n"); }, {2, nullptr}, {2, nullptr}, {2, nullptr}},
        {"CR", [&](const Layout& l) { return trocaFim(bom(l), "\r"); }, {2, nullptr}, {2, nullptr}, {2, nullptr}},
        {"sem fim na ultima", [&](const Layout& l) { return bom(l).chopped(2); }, {2, nullptr}, {2, nullptr},
         {2, nullptr}},
        {"linhas longas",
         [&](const Layout& l) { return comSegundo(l, l.detalhes[1] + QByteArray(600, 'X')); }, {2, nullptr},
         {2, nullptr}, {2, nullptr}},
        {"cortado no valor", [&](const Layout& l) { return comSegundo(l, l.detalhes[1].left(l.colunaDoValor)); },
         {1, "Linha 3: "}, {1, "Linha 3: "}, {1, "Linha 3: "}},
        {"NUL no valor",
         [&](const Layout& l) {
             QByteArray d = l.detalhes[1];
             // The line keeps its full length, so this case tests the content of the amount and
             // not a short line, unlike the cut above.
             d[l.colunaDoValor - 1] = '\0';
             return comSegundo(l, d);
         },
         {1, "Linha 3: "}, {1, "Linha 3: "}, {1, "Linha 3: "}},
        {"1 MiB sem fim de linha", [](const Layout&) { return QByteArray(1 << 20, '1'); },
         {0, "Linha 1: o arquivo não é um arquivo de retorno!"}, {0, "Linha 1: o arquivo não é um arquivo de retorno!"},
         {0, "Linha 1: o arquivo não é um arquivo de retorno!"}},
        {"linha de 64 KiB e um byte", [](const Layout& l) { return arquivo({l.cabecalho, QByteArray(64 * 1024 + 1, '1')}); },
         {0, "Linha 2: o arquivo não é um arquivo de retorno!"}, {0, "Linha 2: o arquivo não é um arquivo de retorno!"},
         {0, "Linha 2: o arquivo não é um arquivo de retorno!"}},
        {"so fins de linha", [](const Layout&) { return QByteArray(5000, '\n'); }, {0, nullptr}, {0, "Linha 1: "},
         {0, nullptr}},
    };
    const std::vector<Layout> todos = layouts();
    for (const Caso& c : casos) {
        for (size_t i = 0; i < todos.size(); ++i) {
            const Layout& l = todos[i];
            // Chooses the expectation by position in layouts(). A new or moved layout needs a
            // change here as well, or it would be checked against another reader's results.
            const Esperado& e = i == 0 ? c.safra : i == 1 ? c.pagfor : c.unibanco;
            SCOPED_TRACE(std::string(c.nome) + " / " + l.nome);
            const auto erro = roda(l.leitor, c.bytes(l));
            confereDesfecho(erro, e.parada, e.linhas);
        }
    }
}

// Random bytes in good files and random cuts (fixed seeds): a stop names a
// line or the incomplete file, a refusal is silent, nothing else escapes.
TEST_F(HostilProprioTest, RandomBytesGiveRowsOrALineStop)
{
    // A fixed seed gives the same sequence in every run, so a failure can be repeated from the
    // layout and number in the trace.
    QRandomGenerator aleatorio(20261219);
    for (const Layout& l : layouts()) {
        const QByteArray bom = arquivo({l.cabecalho, l.detalhes[0], l.detalhes[1], l.trailer});
        for (int i = 0; i < 40; ++i) {
            // i % 2 alternates the last argument, so each layout gets 20 files with 0 and 20 with
            // 1.
            const QByteArray bytes = estragado(bom, aleatorio, i % 2);
            SCOPED_TRACE(std::string(l.nome) + " " + std::to_string(i));
            const auto erro = roda(l.leitor, bytes);
            // A run without a stop is fine too, since the damage may fall where the reader does
            // not object. When there is a message it must be one of these three forms; the last is
            // the text of kf::Abort, used for a silent refusal.
            if (erro) {
                EXPECT_TRUE(erro->startsWith(QStringLiteral("Linha ")) ||
                            erro->startsWith(QStringLiteral("Arquivo de retorno incompleto")) ||
                            *erro == QString::fromUtf8(kf::Abort().what()))
                    << erro->toStdString();
            }
            // The good file has two details, so damage may lose rows but must not add any.
            EXPECT_LE(linhas(), 2);
            // Checked after stops as well: a dataset back in Browse has no row still open for
            // insert or edit.
            EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
        }
    }
}

} // namespace

namespace {

// A lookup that fails is a stop with the database's message, never "not
// found": nothing is listed and the button stays disabled.
TEST_F(HostilProprioTest, DatabaseErrorInALookupStops)
{
    struct Caso {
        const char* nome;
        const char* sql;
        Leitor leitor;
        QByteArray bytes;
    };
    // Each rename breaks one lookup. The two PagFor cases use the same detail: the first breaks
    // the search by tracking code, the second leaves that column alone and breaks the query for
    // the payment item.
    const Caso casos[] = {
        {"safra, itens", "ALTER TABLE kepra_fin.item_pagamento_eletronico RENAME COLUMN retorno TO retorno_x",
         ProcessaRetornoSafra, safra({safraDetalhe("501", 'C', "00")})},
        {"safra, transferencias", "ALTER TABLE kepra_fin.item_pagamento_transferencia RENAME COLUMN retorno TO retorno_x",
         ProcessaRetornoSafra, safra({safraTransferencia("505")})},
        {"pagfor, rastreamento", "ALTER TABLE kepra_fin.titulo_pagar_modalidade RENAME COLUMN codigo_rastreamento TO r_x",
         ProcessaRetornoBradesco, pagfor({pagforDetalhe("DRASTRO502", "30", "BW")})},
        {"pagfor, Q_LocalizaPagamento", "ALTER TABLE kepra_fin.item_pagamento_eletronico RENAME COLUMN id_titulo_pagar_modalidade TO m_x",
         ProcessaRetornoBradesco, pagfor({pagforDetalhe("DRASTRO502", "30", "BW")})},
        {"unibanco, itens", "ALTER TABLE kepra_fin.item_pagamento_eletronico RENAME COLUMN retorno TO retorno_x",
         ProcessaRetornoUnibanco, unibanco({unibanco1("501", "22")})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Done before BEGIN, so the ROLLBACK does not undo it, and before the rename, since one
        // case renames this very column. It gives title 1002 the code that the PagFor details
        // carry after their D.
        exec("UPDATE kepra_fin.titulo_pagar_modalidade SET codigo_rastreamento = 'RASTRO502' WHERE sequencial_titulo_pagar = 1002");
        // The rename stays uncommitted, so the reader has to use this same connection; another
        // session would not see the new name and would wait for the table's lock.
        exec("BEGIN");
        exec(c.sql);
        const auto erro = roda(c.leitor, c.bytes);
        // Comes before the assertions, so a fatal one cannot leave the column renamed for the next
        // test. PostgreSQL also refuses further queries in a transaction after an error until it
        // is rolled back.
        exec("ROLLBACK");
        ASSERT_TRUE(erro);
        // Looks for a word of PostgreSQL's English message, which shows that the database's own
        // text reached the caller.
        EXPECT_TRUE(erro->contains(QStringLiteral("column"))) << erro->toStdString();
        EXPECT_EQ(linhas(), 0);
        EXPECT_FALSE(form_.b_processa.Enabled);
    }
}

} // namespace
