#pragma once
// Converts object references between instance IDs and their file form (m_FileID, m_PathID) for
// the binary transfers. Without one, the transfers ask the persistent manager
// (FileIDPathIDToInstanceID / InstanceIDToFileIDPathID); a serialized-file writer installs its
// own to map references of the file it writes.

class FileFormIDConverter
{
public:
    virtual ~FileFormIDConverter() {}
    // Path ID 0 names no object and gives 0.
    virtual int FileIDPathIDToInstanceID(int fileID, int pathID) = 0;
    // An instance ID no file holds gives (0, 0).
    virtual void InstanceIDToFileIDPathID(int instanceID, int& fileID, int& pathID) = 0;
};
