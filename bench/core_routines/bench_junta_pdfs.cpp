// JuntaPDFs of 1,000 one-page boletos (small real PDFs written byte by byte)
// into one file in the private folder: files joined per second, the best of
// three runs, and the pages of the result.
#include "core/routines/station_routines.h"
#include "pdf_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kBoletos = 1000;
    QTemporaryDir entradas, base;
    QStringList arquivos;
    for (int i = 1; i <= kBoletos; ++i) {
        arquivos << entradas.filePath(QStringLiteral("boleto-%1.pdf").arg(i, 4, 10, QLatin1Char('0')));
        if (!kf::test::escrevePdfDeUmaPagina(arquivos.last(), QStringLiteral("BOLETO %1 CPF 123.456.789-09").arg(i)))
            return 1;
    }
    double melhor = 0;
    QString saida;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        saida = kf::JuntaPDFs(arquivos, QStringLiteral("boletos.pdf"), base.path());
        const double s = t.nsecsElapsed() / 1e9;
        if (melhor == 0 || s < melhor)
            melhor = s;
    }
    std::printf("junta_pdfs_1000_seconds %.3f\n", melhor);
    std::printf("junta_pdfs_files_per_s %.0f\n", kBoletos / melhor);
    std::printf("junta_pdfs_output_bytes %lld\n", static_cast<long long>(QFile(saida).size()));
    return 0;
}
