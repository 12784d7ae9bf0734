// Bad files against every reader: each gives the rows its rules give or a
// stop naming the line, never a crash, a hang or a half-filled row. Run once
// under the address and undefined-behaviour sanitizers as well.
#include "retorno_fixture.h"

#include <QRandomGenerator>

using namespace kf;
using namespace kf::payment_return;
using namespace kf::test;

namespace {

class HostileTest : public kf::test::RetornoTest {};

// The parameter stays as it is and a copy is changed, so the same good file can be given again
// with LF or CR. Each "\r\n" pair becomes `fim` and the rest of the bytes stay put.
QByteArray semFim(const QByteArray& crlf, const QByteArray& fim)
{
    QByteArray r = crlf;
    r.replace("\r\n", fim);
    return r;
}

TEST_F(HostileTest, EveryReaderSurvivesBadFiles)
{
    const QByteArray bom = lote({segA("501"), segJ("502")});
    QByteArray nulNoNome = segA("501");
    nulNoNome[50] = '\0';
    QByteArray nulNoValor = segA("502");
    // Index 170 is column 171 and index 124 is column 125. Both amounts are hit because the
    // readers do not all take the amount from the same columns, and the table expects a stop from
    // every one of them.
    nulNoValor[170] = '\0'; // effective amount
    nulNoValor[124] = '\0'; // amount as sent (Real)
    struct Caso {
        const char* nome;
        QByteArray bytes;
        int linhas;         // rows when it runs through
        const char* parada; // else the start of its stop
    };
    const Caso casos[] = {
        {"vazio", {}, 0, nullptr},
        {"so cabecalho", arquivo({cabecalhoArquivo()}), 0, nullptr},
        {"so cabecalhos", arquivo({cabecalhoArquivo(), cabecalhoLote("01")}), 0, nullptr},
        {"cortado no registro", arquivo({cabecalhoArquivo(), cabecalhoLote("01"), segA("501"), segA("502").left(125),
                                         trailerLote(), trailerArquivo()}),
         1, "Linha 4: "},
        {"cortado no fim", arquivo({cabecalhoArquivo(), cabecalhoLote("01"), segA("501"), trailerLote()}) + segA("502").left(60),
         1, nullptr},
        {"sem trailers", arquivo({cabecalhoArquivo(), cabecalhoLote("01"), segA("501"), segJ("502")}), 2, nullptr},
        {"LF", semFim(bom, "\n"), 2, nullptr},
        {"CR", semFim(bom, "\r"), 2, nullptr},
        {"sem fim de linha na ultima", bom.chopped(2), 2, nullptr},
        {"linhas acima de 240", lote({segA("501") + QByteArray(500, 'X'), segJ("502") + QByteArray(60, '9')}), 2, nullptr},
        {"NUL no nome", lote({nulNoNome}), 1, nullptr},
        {"NUL no valor", lote({segA("501"), nulNoValor}), 1, "Linha 4: "},
        {"1 MiB sem fim de linha", QByteArray(1 << 20, '3'), 0, "Linha 1: o arquivo não é um arquivo de retorno!"},
        {"linha de 64 KiB e um byte", arquivo({cabecalhoArquivo(), QByteArray(64 * 1024 + 1, ' ')}), 0,
         "Linha 2: o arquivo não é um arquivo de retorno!"},
        {"so fins de linha", QByteArray(5000, '\n'), 0, nullptr},
    };
    const std::pair<const char*, kf::test::Leitor> leitores[] = {{"cnab240", ProcessaRetornoCNAB240},
                                                                 {"brasil", ProcessaRetornoBrasil},
                                                                 {"bradescocnab240", ProcessaRetornoBradescoCNAB240},
                                                                 {"real", ProcessaRetornoReal}};
    for (const Caso& c : casos) {
        for (const auto& [nome, l] : leitores) {
            SCOPED_TRACE(std::string(c.nome) + " / " + nome);
            const auto erro = roda(l, c.bytes);
            confereDesfecho(erro, c.parada, c.linhas);
            // A run without a stop must leave the button on even when it listed no row, as with
            // the empty file.
            if (!c.parada)
                EXPECT_TRUE(form_.b_processa.Enabled);
        }
    }
}

// Random bytes and random cuts of a good file (fixed seeds): a stop names a
// line, nothing else escapes.
TEST_F(HostileTest, RandomBytesGiveRowsOrALineStop)
{
    const QByteArray bom = lote({segA("501"), segJ("502"), segO("503"), segN("504")});
    // The seed makes every run of the test draw the same numbers. One generator serves all 40
    // rounds, so repeating a failing round alone needs the draws of the rounds before it.
    QRandomGenerator aleatorio(20260419);
    for (int i = 0; i < 40; ++i) {
        // The bytes are drawn once a round, outside the reader loop, so the three readers meet the
        // same damaged file.
        const QByteArray bytes = estragado(bom, aleatorio, i % 2);
        for (kf::test::Leitor l : {ProcessaRetornoCNAB240, ProcessaRetornoBradescoCNAB240, ProcessaRetornoReal}) {
            SCOPED_TRACE(i);
            const auto erro = roda(l, bytes);
            if (erro)
                EXPECT_TRUE(erro->startsWith(QStringLiteral("Linha ")) || erro->startsWith(QStringLiteral("Arquivo de retorno incompleto")))
                    << erro->toStdString();
            // The good file has four details, one for each item, and damage may only lose rows.
            EXPECT_LE(linhas(), 4);
            // Browse means that no row is still being inserted or edited, also after a stop in the
            // middle of a record.
            EXPECT_EQ(form_.Q_Retorno.State(), db::DataSetState::Browse);
        }
    }
}

} // namespace
