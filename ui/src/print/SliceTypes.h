#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What a slice run is for.
using SlicePurpose = std::int32_t;
enum : SlicePurpose { SlicePurposeQueue = 1, SlicePurposeSave = 2, SlicePurposeEstimate = 5 };

// Why a slice-to-queue or send run stopped; -1 none.
using AbortSliceToQueueType = std::int32_t;
enum : AbortSliceToQueueType {
    AbortNone = -1,
    AbortSendFailed = 0,
    AbortStorage = 1,
    AbortSliceDirMissing = 2,
    AbortTaskFileMissing = 3,
    AbortTaskFileInvalid = 4,
    AbortLayerFileMissing = 5,
    AbortCompressFailed = 6,
    AbortDisconnected = 7,
    AbortConfigMissing = 8,
    AbortLayerInvalid = 9,
};

// A slice request as the file panel builds it.
struct SliceAttr {
    QString estimateFolder;
    QString realFolder;
    QString taskName;
    bool sendAfterSlice = false;
    bool sendFileFlag = false;
    bool sendLayers = false;
    float layerHeight = 0.0f;
    SlicePurpose purpose = SlicePurposeEstimate;
    bool pickedOnly = false;
    std::int32_t estimateType = 0;
    bool whiteToTransparent = false;
};

// The state of the current slice and send run.
struct SendLayerInfo {
    bool sendLayers = false;
    std::int32_t layerIndex = -3;
    std::int32_t totalLayers = -1;
    bool queueRequested = false;
    bool fromLocal = false;
    bool estimate = false;
    std::int32_t estimateType = 0;
    QString sliceDirectory;
    QString estimateFolder;
    QString taskId = QStringLiteral("");
    std::int32_t slicePurpose = 0;
    std::int32_t abortType = AbortNone;
    QString abortDetail = QStringLiteral("");
};

// The files of a local import.
struct SendLayersInfo {
    QString taskFile;
    QString thumbnail;
    QString configFile;
    QStringList archives;
    std::uint64_t totalBytes = 0;
};
