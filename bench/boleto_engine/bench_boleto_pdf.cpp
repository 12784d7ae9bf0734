// Boleto PDFs: 1,000 boletos of bank 341, each with its own nosso número,
// written one file each through TblTitulo::GerarPDF, and into one file of
// 1,000 pages through kf::report::renderReportsToPdf (each boleto's report
// built, filled and freed in turn). One core. The one-file runs of 100 and
// 1,000 boletos each run in a child process of its own, so their peak memory
// figures compare.
#include "boleto_engine/output/blImpressoras.h"
#include "boleto_engine/output/blSaidaBoleto.h"
#include "core/report/renderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace kf::boleto;

namespace {

// Every value that differs between boletos is derived from i alone, so the per-file run and the
// one-file run print the same boletos. For i = 7 the nosso número is 10000007, the document number
// 5007 and the value 10007 centavos, that is 100.07.
TblTitulo titulo(int i)
{
    TblTitulo t;
    TblContaBancaria& c = t.Cedente.ContaBancaria;
    c.Banco.setCodigo(QStringLiteral("341"));
    c.CodigoAgencia = QStringLiteral("0057");
    c.NumeroConta = QStringLiteral("12345");
    c.DigitoConta = QStringLiteral("7");
    t.Carteira = QStringLiteral("109");
    t.NossoNumero = QString::number(10000000 + i);
    t.NumeroDocumento = QString::number(5000 + i);
    t.ValorDocumento = TblMoeda::fromCentavos(10000 + i);
    t.DataDocumento = QDate(2026, 12, 1);
    t.DataVencimento = QDate(2026, 12, 30);
    t.Cedente.Nome = QStringLiteral("Padaria São João Ltda");
    t.Sacado.Nome = QStringLiteral("Cliente %1").arg(i);
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678901");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Flores");
    t.Sacado.Endereco.Numero = QString::number(i);
    t.Sacado.Endereco.Cidade = QStringLiteral("São Paulo");
    t.Instrucoes = {QStringLiteral("Não receber após o vencimento")};
    return t;
}

// ru_maxrss is the high-water mark of the whole process, in KiB on Linux. It does not fall when
// memory is freed, so a reading taken after a larger run would hide the peak of a smaller one.
long picoKib()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// t and atual live outside the callback because the renderer receives only a raw pointer: atual
// owns the report and has to keep it alive until the callback is entered again. A null pointer
// after n boletos ends the file.
int umArquivo(int n)
{
    QTemporaryDir pasta;
    int i = 0;
    TblTitulo t;
    saida::BoletoMontado atual;
    QElapsedTimer relogio;
    relogio.start();
    const int paginas = kf::report::renderReportsToPdf(pasta.filePath(QStringLiteral("todos.pdf")), [&]() -> kf::report::Report* {
        if (i >= n)
            return nullptr;
        t = titulo(i++);
        // The new report is built before the assignment releases the previous one, so memory held
        // for reports does not grow with n.
        atual = saida::montar(t);
        return atual.relatorio.get();
    });
    const double s = relogio.nsecsElapsed() / 1e9;
    std::printf("boleto_pdf_one_file_%d_s %.3f\n", n, s);
    std::printf("boleto_pdf_one_file_%d_boletos_per_s %.0f\n", n, n / s);
    std::printf("boleto_pdf_one_file_%d_pages %d\n", n, paginas);
    std::printf("boleto_pdf_one_file_%d_peak_kib %ld\n", n, picoKib());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first
    // for the run to work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    saida::TblImpressorasGravadas impressoras;
    saida::setImpressoras(&impressoras);
    saida::InstalaSaidaBoletos();
    const QStringList args = app.arguments();
    // A child process leaves here, before the per-file run, so its peak covers only its own
    // one-file job.
    if (args.size() == 3 && args[1] == u"--um-arquivo")
        return umArquivo(args[2].toInt());

    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    const int n = 1000;
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < n; ++i) {
        TblTitulo t = titulo(i);
        QStringList linhas;
        t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), linhas);
    }
    const double s = relogio.nsecsElapsed() / 1e9;
    std::printf("boleto_pdf_files_%d_s %.3f\n", n, s);
    std::printf("boleto_pdf_files_per_s %.0f\n", n / s);
    // The children write to the same stdout through forwarded channels. Without the flush,
    // buffered figures of the parent could appear after theirs.
    std::fflush(stdout);
    for (int tamanho : {100, 1000}) {
        QProcess filho;
        filho.setProcessChannelMode(QProcess::ForwardedChannels);
        filho.start(args[0], {QStringLiteral("--um-arquivo"), QString::number(tamanho)});
        // -1 waits without a time limit, so the children run one after the other and do not
        // compete for the core.
        filho.waitForFinished(-1);
    }
    return 0;
}
