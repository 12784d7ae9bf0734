// 1,000 cheques laid out and written: the faces (three a row) and the backs
// (each cheque paying 3 titles) as ESC/P bytes through the raw port's spool
// folder, and the text copy (each cheque paying 20 titles, two pages) as the
// bytes of "Cheque.txt" written to a file. Seconds for the whole set, best of
// three. One figure per line.
#include "payables/cheques/cheque_layout.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace kf::payables::cheques;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kCheques = 1000;
    GeometriaBanco banco;
    banco.largura = 60;
    banco.quantidadeCheques = 3;
    banco.quantidadeLinhas = 22;
    banco.linhaValor = 2, banco.colunaValor = 42, banco.linhaExtenso1 = 5, banco.colunaExtenso1 = 3;
    banco.linhaExtenso2 = 7, banco.colunaExtenso2 = 1, banco.linhaNominal = 9, banco.colunaNominal = 4;
    banco.linhaData = 11, banco.colunaData = 22, banco.linhaAno = 11, banco.colunaAno = 52;
    std::vector<FaceCheque> faces;
    std::vector<std::vector<TituloVerso>> versos;
    std::vector<CopiaCheque> copias;
    for (int i = 0; i < kCheques; ++i) {
        const qint64 valor = 123456 + i * 977;
        faces.push_back({valor, QStringLiteral("Fornecedor %1 Ltda").arg(i), QDate(2024, 3, 1 + i % 28), QStringLiteral("Chapecó"),
                         i % 2 == 0});
        versos.push_back({{"DUP", QString::number(i), "."}, {"NF", QString::number(i + 1), "B1"}, {"DUP", "7", "-"}});
        CopiaCheque c{QStringLiteral("Banco Bradesco S.A."), QStringLiteral("3377"), QDate(2024, 3, 5), QString::number(100 + i),
                      valor, QStringLiteral("Fornecedor %1 Ltda").arg(i), {}};
        for (int t = 0; t < 20; ++t)
            c.linhas.push_back({QStringLiteral("DUP"), QString::number(5000 + t).leftJustified(10),
                                QStringLiteral("TITULO %1").arg(t).leftJustified(40), 10000 + t});
        copias.push_back(std::move(c));
    }
    QTemporaryDir pasta;
    double melhor = 1e9;
    for (int rodada = 0; rodada < 3; ++rodada) {
        const auto t0 = std::chrono::steady_clock::now();
        kf::report::TextPrinter impressora;
        impressora.destino = kf::report::TextPrinter::Destino::Porta;
        impressora.porta.pasta = pasta.filePath(QStringLiteral("spool"));
        impressora.confirmaSetup = [] { return true; };
        dimensionaTrabalho(impressora, banco);
        impressora.Abrir();
        imprimeFaces(impressora, banco, faces);
        impressora.Fechar();
        impressora.Abrir();
        imprimeVersos(impressora, banco, versos);
        impressora.Fechar();
        QFile copia(pasta.filePath(QStringLiteral("Cheque.txt")));
        if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate) || copia.write(bytesCopia(copias, 1)) < 0)
            return 1;
        copia.close();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        melhor = std::min(melhor, s);
    }
    std::printf("cheques_1000_faces_versos_copia_s %.3f\n", melhor);
    return 0;
}
