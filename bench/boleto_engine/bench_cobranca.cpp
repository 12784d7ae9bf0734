// Benchmark: the collection files of 100,000 titles on one thread: the Caixa
// CNAB 240 remittance and the 341 CNAB 400 remittance, each built and written
// to a file in a temporary folder, and a Caixa CNAB 240 return of 100,000
// titles (T and U) read back. Each figure is the best of three rounds.
#include "boleto_engine/blArquivos.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace kf::boleto;

namespace {

constexpr int kTitulos = 100000;

// The varying fields follow from i. For i = 61 the nosso número is 10000061, the value 1061
// centavos (10.61), and the due date 2 August 2024, since 61 % 60 = 1 day is added to 1 August.
TblTitulo titulo(const char* banco, int i)
{
    TblTitulo t;
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo(QString::fromLatin1(banco));
    c.CodigoAgencia = QStringLiteral("1234");
    c.DigitoAgencia = QStringLiteral("5");
    c.NumeroConta = QStringLiteral("12345");
    c.DigitoConta = QStringLiteral("6");
    t.Cedente.CodigoCedente = QStringLiteral("123456");
    t.Cedente.Nome = QStringLiteral("Indústria Ação Ltda");
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000190");
    t.NossoNumero = QString::number(10000000 + i);
    t.SeuNumero = QString::number(i);
    t.Carteira = QStringLiteral("109");
    t.DataDocumento = QDate(2024, 7, 1);
    t.DataVencimento = QDate(2024, 8, 1).addDays(i % 60);
    t.ValorDocumento = TblMoeda::fromCentavos(1000 + i);
    t.ValorMoraJuros = TblMoeda::fromCentavos(33);
    t.Sacado.Nome = QStringLiteral("José da Silva %1").arg(i);
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678901");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Flores");
    t.Sacado.Endereco.Numero = QString::number(i % 1000);
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.setCEP(QStringLiteral("01234567"));
    t.Sacado.Endereco.Cidade = QStringLiteral("São Paulo");
    t.Sacado.Endereco.setEstado(QStringLiteral("SP"));
    return t;
}

// f is called three times, so it must be repeatable on the state it captures. Only the fastest
// round is returned; 1e9 seconds is just a start value that a real round will undercut.
template <class F>
double melhor(F f)
{
    double best = 1e9;
    for (int r = 0; r < 3; ++r) {
        const auto a = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    return best;
}

// The titles are built and added before melhor starts its clock, so the figure covers GerarRemessa
// alone. All rounds use the same list and the same file name.
double remessa(const QString& arquivo, const char* banco, TLayoutArquivo layout)
{
    TblCobranca c;
    c.NomeArquivo = arquivo;
    c.LayoutArquivo = layout;
    c.NumeroArquivo = 1;
    c.DataArquivo = QDateTime(QDate(2026, 12, 19), QTime(10, 0));
    c.Titulos().reserve(kTitulos);
    for (int i = 0; i < kTitulos; ++i)
        c.Titulos().Add(titulo(banco, i));
    return melhor([&] { c.GerarRemessa(); });
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const double t240 = remessa(dir.filePath("caixa240.rem"), "104", laCNAB240);
    std::printf("caixa240_remessa_titles_per_s %.0f\n", kTitulos / t240);
    // Shows the first figure at once, even when stdout is a pipe, before the second long run
    // begins.
    std::fflush(stdout);
    const double t400 = remessa(dir.filePath("itau400.rem"), "341", laCNAB400);
    std::printf("itau400_remessa_titles_per_s %.0f\n", kTitulos / t400);

    // A return of as many titles, T and U each, at the manual's positions.
    auto linha = [](std::initializer_list<std::pair<int, const char*>> campos) {
        // Starts from 240 blanks and overwrites fields in place. Positions count from 1, as in the
        // layout, hence pos - 1: {8, "3"} lands at index 7. A text that ran past column 240 would
        // lengthen the record, so each field has to end within it.
        QByteArray l(240, ' ');
        for (const auto& [pos, texto] : campos)
            l.replace(pos - 1, qsizetype(std::strlen(texto)), texto);
        return l;
    };
    QByteArray bytes;
    // Room for the exact size: two lines per title plus four framing lines (file header, batch
    // header, batch trailer, file trailer) give (kTitulos + 2) * 2 lines, each 240 characters and
    // CR LF.
    bytes.reserve(qsizetype(kTitulos + 2) * 2 * 242);
    bytes += linha({{1, "104"}, {8, "0"}, {18, "2"}, {19, "12345678000190"}, {53, "01234"}, {59, "000000012345"},
                    {73, "INDUSTRIA ACAO LTDA"}, {143, "2"}}) + "\r\n";
    bytes += linha({{1, "1040001"}, {8, "1"}, {9, "T01"}, {184, "00000001"}, {192, "19122026"}}) + "\r\n";
    // Template for the T records. The ten zeros at position 47 hold the place of the number that
    // the loop writes for each title.
    QByteArray t = linha({{1, "1040001"}, {8, "3"}, {14, "T"}, {16, "06"}, {47, "0000000000"}, {59, "4521"},
                          {74, "15082024"}, {82, "000000000123450"}, {133, "1"}, {134, "000012345678901"},
                          {149, "JOSE DA SILVA"}, {199, "000000000000150"}});
    const QByteArray u = linha({{1, "1040001"}, {8, "3"}, {14, "U"}, {18, "000000000000033"}, {146, "16082024"}});
    for (int i = 0; i < kTitulos; ++i) {
        // Index 46 is position 47. Starting from 1000000000 keeps the number at ten digits for
        // each i, so the replacement leaves the line length unchanged. The U record carries no
        // title number and is repeated as it is, directly after its T.
        t.replace(46, 10, QByteArray::number(1000000000 + i));
        bytes += t + "\r\n" + u + "\r\n";
    }
    bytes += linha({{1, "1040001"}, {8, "5"}}) + "\r\n" + linha({{1, "1049999"}, {8, "9"}}) + "\r\n";
    const QString retorno = dir.filePath("caixa240.ret");
    QFile f(retorno);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    // Closing flushes the buffered bytes to disk, so LerRetorno, which opens the file by name,
    // finds it whole.
    f.close();
    TblCobranca c;
    c.NomeArquivo = retorno;
    int lidos = 0;
    const double tr = melhor([&] {
        c.LerRetorno();
        // Set again after each round, not summed. The rate below divides by the titles found
        // rather than by kTitulos, and titles_read shows whether the two agree.
        lidos = c.Titulos().Count();
    });
    std::printf("caixa240_retorno_titles_per_s %.0f\n", lidos / tr);
    std::printf("titles_read %d\n", lidos);
    return 0;
}
