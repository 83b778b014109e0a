// tessaro-printer-sim: a stand-in printer for trying Tessaro without one.
#include <comsim/PrinterSim.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaro-printer-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated colour printer for Tessaro."));
    parser.addHelpOption();
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 0: any free port)."), QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Printer name."), QStringLiteral("name"), QStringLiteral("Tessaro Sim"));
    const QCommandLineOption storage(QStringLiteral("storage"), QStringLiteral("Folder that receives completed uploads."), QStringLiteral("folder"));
    const QCommandLineOption capacity(QStringLiteral("capacity-mib"), QStringLiteral("Printer storage in MiB (default 1024)."), QStringLiteral("mib"), QStringLiteral("1024"));
    const QCommandLineOption discovery(QStringLiteral("discovery"), QStringLiteral("Answer discovery on UDP ports 23232 and 45454."));
    const QCommandLineOption discoveryAddress(QStringLiteral("discovery-address"), QStringLiteral("Address the discovery sockets bind (default any)."), QStringLiteral("address"), QStringLiteral("0.0.0.0"));
    const QCommandLineOption multicast(QStringLiteral("multicast"), QStringLiteral("Also send discovery answers to 239.255.43.21:23235."));
    const QCommandLineOption answerPort(QStringLiteral("answer-port"), QStringLiteral("Port named in discovery answers (default: the TCP port)."), QStringLiteral("port"), QStringLiteral("-1"));
    const QCommandLineOption fault(QStringLiteral("fault"), QStringLiteral("Inject a fault: kind[:command[:param[:times]]]."), QStringLiteral("rule"));
    parser.addOptions({listen, port, name, storage, capacity, discovery, discoveryAddress, multicast, answerPort, fault});
    parser.process(app);

    comsim::PrinterSim::Options options;
    options.address = QHostAddress(parser.value(listen));
    options.port = quint16(parser.value(port).toUInt());
    options.name = parser.value(name);
    options.storageDir = parser.value(storage);
    options.storageBytes = parser.value(capacity).toLongLong() << 20;
    options.discovery = parser.isSet(discovery);
    options.discoveryAddress = QHostAddress(parser.value(discoveryAddress));
    options.multicastAnswers = parser.isSet(multicast);
    options.answerPort = parser.value(answerPort).toInt();
    if (options.address.isNull() || options.discoveryAddress.isNull()) {
        std::fprintf(stderr, "tessaro-printer-sim: not an IP address\n");
        return 1;
    }
    comsim::PrinterSim sim(options);
    for (const QString& text : parser.values(fault)) {
        comsim::FaultRule rule;
        if (!comsim::parseFaultRule(text, rule)) {
            std::fprintf(stderr, "tessaro-printer-sim: bad fault rule '%s'\n", qPrintable(text));
            return 1;
        }
        sim.injectFault(rule);
    }
    if (!sim.start()) {
        std::fprintf(stderr, "tessaro-printer-sim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    std::printf("listening %s:%u\n", qPrintable(options.address.toString()), unsigned(sim.port()));
    std::fflush(stdout);
    return app.exec();
}
