#include <com/ComCmd.h>

#include <typeinfo>

namespace com {

namespace {
constexpr int kStatusTimeoutMs = 3000;
}

int ComCmd::defTimeout = 5000;

bool ComCmd::isSame(ComCmd* other)
{
    return other && typeid(*this) == typeid(*other);
}

ComRet* ComGetMachineStatus::exec(Com* com)
{
    ret.code = com->getMachineStatus(ret.status, kStatusTimeoutMs);
    return &ret;
}

ComRet* ComGetMaterialBox::exec(Com* com)
{
    ret.code = com->getMaterialBox2(ret.boxes, defTimeout);
    return &ret;
}

ComRet* ComGetMachineName::exec(Com* com)
{
    ret.code = com->getMachineName(ret.name, defTimeout);
    return &ret;
}

ComRet* ComGetMachineUsage::exec(Com* com)
{
    ret.code = com->getMachineUsage(ret.usage, defTimeout);
    return &ret;
}

ComRet* ComGetMachineError::exec(Com* com)
{
    ret.code = com->getMachineError(ret.errors, defTimeout);
    return &ret;
}

ComRet* ComGetMachineSettings::exec(Com* com)
{
    ret.code = com->getSettings(ret.settings, defTimeout);
    return &ret;
}

ComRet* ComSetMachineName::exec(Com* com)
{
    ret.code = com->setMachineName(name, defTimeout);
    return &ret;
}

ComRet* ComSavingSettings::exec(Com* com)
{
    ret.code = com->saveSettings(settings, defTimeout);
    return &ret;
}

ComRet* ComGetMaterials::exec(Com* com)
{
    // All three run; the code kept is the last one's.
    ret.code = com->getPrecisions(ret.options, defTimeout);
    ret.code = com->getStyles(ret.options, defTimeout);
    ret.code = com->getMaterialBox(ret.options, defTimeout);
    return &ret;
}

ComRet* ComSetMaterials::exec(Com* com)
{
    ret.code = com->setMaterials(options, defTimeout);
    return &ret;
}

ComRet* ComGetPrintHistory::exec(Com* com)
{
    ret.code = com->getPrintHistory2(ret.list, pageNo, pageSize, defTimeout);
    return &ret;
}

ComRet* ComGetPrintQueue::exec(Com* com)
{
    ret.state = state;
    ret.pageNo = pageNo;
    ret.code = com->getPrintQueue2(ret.list, pageNo, pageSize, state, defTimeout);
    return &ret;
}

ComRet* ComGetPrintingInfo::exec(Com* com)
{
    ret.code = com->getPrintingInfo(ret.info, defTimeout);
    return &ret;
}

ComGetPrintFileDetails::ComGetPrintFileDetails(print_file_info_ptr_t& info, const QString& modelId,
                                               bool enable)
    : modelId(modelId)
    , enable(enable)
{
    ret.info = info;
    ret.enable = enable;
}

ComRet* ComGetPrintFileDetails::exec(Com* com)
{
    const int taskId = ret.info ? ret.info->taskId : 0;
    print_file_info_ptr_t answer = ret.info;
    ret.code = com->getPrintFileDetails(answer, taskId, modelId, enable ? 1 : 0, defTimeout);
    if (ret.code == COM_OK && answer != ret.info) {
        if (ret.info)
            *ret.info = *answer;
        else
            ret.info = answer;
    }
    return &ret;
}

ComRet* ComSetPrintStatus::exec(Com* com)
{
    ret.code = com->setPrintingStatus(action, defTimeout);
    return &ret;
}

ComRet* ComDeleteQueueFile::exec(Com* com)
{
    ret.code = com->deleteQueueFile(QString(modelId), defTimeout);
    return &ret;
}

ComRet* ComMoveQueueFile::exec(Com* com)
{
    ret.code = com->moveQueueFile(taskIndex, state, posType, defTimeout);
    return &ret;
}

ComRet* ComAddQueueFile::exec(Com* com)
{
    ret.code = com->addPrintTask(info, defTimeout);
    return &ret;
}

ComRet* ComSendFile::exec(Com* com)
{
    ret.code = com->sendFile(info, progress, progressUser, defTimeout, status, statusUser,
                             abortFlag ? abortFlag.get() : nullptr);
    return &ret;
}

ComRet* ComSendLayerFiles::exec(Com* com)
{
    ret.code = com->sendLayerFiles(files, progress, progressUser, defTimeout, status, statusUser);
    return &ret;
}

} // namespace com
